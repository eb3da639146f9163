/*
 * Registers the interface components under their scene names, together with their base types and
 * named methods, then sets up the loading of fonts and pictures. A picture loader that is already
 * registered is kept, so a renderer's own loader wins if it comes first.
 */
#include "platform/ui/UiTypes.h"

#include "platform/Resources.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SurfaceTexture.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace eng {

void RegisterUiTypes() {
    // The quoted names are what scenes refer to, so changing one breaks the scenes that use it.
    RegisterComponent<RectTransform>("RectTransform").Base<Transform>();
    RegisterComponent<Canvas>("Canvas");
    RegisterComponent<CanvasScaler>("CanvasScaler");
    RegisterComponent<CanvasGroup>("CanvasGroup").Method("SetAlpha", &CanvasGroup::SetAlpha);
    RegisterComponent<RectMask2D>("RectMask2D");
    RegisterComponent<Graphic>("Graphic");
    RegisterComponent<Image>("Image").Base<Graphic>().Method("SetNativeSize", &Image::SetNativeSize);
    RegisterComponent<Text>("Text").Base<Graphic>().Method("SetText", &Text::SetText);
    RegisterComponent<Selectable>("Selectable").Method("SetInteractable", &Selectable::SetInteractable);
    RegisterComponent<Button>("Button").Base<Selectable>().Method("Press", &Button::Press);
    RegisterComponent<Toggle>("Toggle").Base<Selectable>().Method("SetIsOn", &Toggle::SetIsOn);
    RegisterComponent<Slider>("Slider").Base<Selectable>().Method("SetValue", &Slider::SetValue);

    Font::RegisterLoader();
    // Until a renderer registers sprites as texture sources, pictures are read from their files.
    if (!Resources::HasLoader(typeid(TextureSource)))
        Resources::RegisterLoader<TextureSource>([](const std::string& full, const std::string& asset, std::string& error) {
            // The loader is registered for the base type, so the result is cast up. The cast
            // shares ownership, and a null result stays null.
            return std::static_pointer_cast<TextureSource>(SurfaceTexture::Load(full, asset, error));
        });
}

}  // namespace eng

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/text/ArabicShaper.h"
#include "platform/text/Font.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/MenuScene.h"
#include "ui/AutoWordCorrect.h"
#include "ui/Words.h"

using Tovarn::AutoWordCorrect;
using Tovarn::Words;

namespace {

struct LabelFit : testing_support::MenuScene {
    /// What does not fit for each word label of the loaded scene, shown or not, in `lang`: the
    /// word is laid out as its label lays it out and must keep every line inside the rectangle.
    std::vector<std::string> Misfits(Language lang) {
        bool ar = lang == Language::Arabic;
        std::vector<std::string> out;
        auto labels = h.world().FindObjectsOfType<AutoWordCorrect>(true);
        EXPECT_FALSE(labels.empty());
        for (auto* w : labels) {
            auto* t = w->GetComponent<eng::Text>();
            auto* rt = dynamic_cast<eng::RectTransform*>(w->transform());
            eng::Font* font = (ar ? w->arabic : w->english).get();
            if (!t || !rt || !font) {
                out.push_back(w->gameObject()->path() + ": no text, rectangle or font");
                continue;
            }
            const std::string& entry = (ar ? Words::arbDict() : Words::engDict()).at(w->word);
            std::string s = w->extra + (w->newLineExtra ? "\n" : "") +
                            (ar ? eng::ArabicShaper::Shape(entry, false, false) : entry);
            const int px = int(std::lround(ar ? w->arabicSize : w->englishSize));
            const eng::Rect r = rt->rect();
            const int wrap = t->horizontalOverflow == eng::HorizontalWrapMode::Wrap ? int(std::lround(r.width)) : 0;
            auto lines = eng::TextLayout::Wrap(s, wrap, [&](std::string_view l) { return font->MeasureLine(px, l); });
            int widest = 0;
            for (const auto& l : lines) widest = std::max(widest, font->MeasureLine(px, l));
            // The label keeps its first line whatever the height, and each further line that fits.
            const float skip = float(font->LineSkip(px)) * t->lineSpacing;
            const float tall = float(lines.size() - 1) * skip + float(font->LineHeight(px));
            const bool cut = t->verticalOverflow == eng::VerticalWrapMode::Truncate && lines.size() > 1 && tall > r.height;
            if (float(widest) > r.width || cut)
                out.push_back(w->gameObject()->path() + " (" + std::to_string(lines.size()) + " lines at " +
                              std::to_string(px) + "): needs " + std::to_string(widest) + "x" +
                              std::to_string(int(std::ceil(tall))) + ", has " + std::to_string(int(r.width)) + "x" +
                              std::to_string(int(r.height)));
        }
        return out;
    }
};

// Every word label of both scenes shows the whole of its word in both languages: no line left
// out below the rectangle, none running past its sides.
TEST_F(LabelFit, EveryWordLabelOfBothScenesHoldsItsWholeTextInBothLanguages) {
    for (const char* scene : {"Main", "game"}) {
        SCOPED_TRACE(scene);
        if (std::string(scene) != "Main") {
            ASSERT_TRUE(h.Load(scene)) << h.world().fatalMessage();
            h.Step(2);
        }
        for (Language lang : {Language::English, Language::Arabic}) {
            SCOPED_TRACE(ToString(lang));
            for (const std::string& m : Misfits(lang)) ADD_FAILURE() << m;
        }
    }
}

}  // namespace

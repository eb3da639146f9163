#pragma once
// The interface language: holds it, stores it, hands out the table's words in it (Arabic shaped
// for display) and announces every setting, so the language widgets switch all labels at once.
#include <string>
#include <string_view>

#include "core/Enums.h"
#include "core/base/Singleton.h"
#include "platform/Event.h"
#include "ui/Words.h"

namespace Tovarn {

class LanguageManager : public Singleton<LanguageManager> {
public:
    using LanguageChangeEvent = eng::Event<Language>;
    /// Raised after every SetLanguage, also when the language stayed the same.
    static LanguageChangeEvent OnLanguageChange;

    Language selectedLanguage = Language::English;
    const Words::Dictionary* currentDict = &Words::engDict();

    Language currentLang() const { return selectedLanguage; }

    void OnEnable() override;

    void SetLanguage(Language lang, std::string_view Caller);
    void SetDictionary();
    /// The word in the current language; Arabic comes shaped (no diacritics, digits as written).
    /// A key without an entry gives "".
    std::string GetText(Words::words word) const;

    void EnglishToggleChange();
    void ArabicToggleChange();

    /// The manager's language. A widget woken before any manager makes one here (kept across
    /// scene loads), which reads and announces the stored language.
    static Language Current();
};

}  // namespace Tovarn

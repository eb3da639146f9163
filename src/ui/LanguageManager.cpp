/*
 * Every change of language goes through SetLanguage, which moves the selection and the dictionary
 * together, stores the choice and raises the event last, so a handler that calls GetText already
 * reads the new words. Enabling sends the stored language down the same path.
 */
#include "ui/LanguageManager.h"

#include "platform/Debug.h"
#include "platform/text/ArabicShaper.h"
#include "services/DataManager.h"

namespace Tovarn {

LanguageManager::LanguageChangeEvent LanguageManager::OnLanguageChange;

void LanguageManager::OnEnable() {
    SetLanguage(DataManager::GetLanguage(), "ON NEABLE");
    SetDictionary();
}

void LanguageManager::SetLanguage(Language lang, std::string_view Caller) {
    eng::Debug::Log("SETTING LANGUAGE " + std::string(ToString(lang)) + " CALL " + std::string(Caller));
    selectedLanguage = lang;
    SetDictionary();
    DataManager::SetLanguage(lang);
    if (OnLanguageChange.HasSubscribers()) OnLanguageChange.Raise(lang);
}

void LanguageManager::SetDictionary() {
    // Any value but Arabic takes the English table. GetText tests for Arabic in the same way, so
    // shaping is applied only to words of the Arabic table.
    currentDict = selectedLanguage == Language::Arabic ? &Words::arbDict() : &Words::engDict();
}

std::string LanguageManager::GetText(Words::words word) const {
    auto it = currentDict->find(word);
    if (it == currentDict->end()) return {};
    if (selectedLanguage != Language::Arabic) return it->second;
    return eng::ArabicShaper::Shape(it->second, false, false);
}

void LanguageManager::EnglishToggleChange() { SetLanguage(Language::English, "ENGLISH TOGGLE CHANGE LAN MANG"); }
void LanguageManager::ArabicToggleChange() { SetLanguage(Language::Arabic, "ARABIC TOGG CHANGE LAN MAN"); }

Language LanguageManager::Current() { return Instance()->currentLang(); }

}  // namespace Tovarn

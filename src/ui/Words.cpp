/*
 * Holds the interface's words as two maps with the same keys, one per language, and a table that
 * ties each key's name to its number. A new word needs a place in the enum, in both maps and in
 * the name table.
 */
#include "ui/Words.h"

namespace Tovarn {

using W = Words::words;

// The map is built at the first call and lives until the program ends, so callers may keep the
// reference. It is const, so looking up a word that isn't there can't add an empty one.
const Words::Dictionary& Words::engDict() {
    static const Dictionary d{
        {W::Checkpoints, "Checkpoints"},
        {W::HINTS, "HINTS"},
        {W::Hint1, "1- YOU HAVE TO SEE WHAT IS BEHIND THE FACES."},
        {W::Hint2, "2- WHEN YOU LEARN TO READ LIFE BECOME EASIER."},
        {W::Hint3, "3- YOU MUST USE THE BEGINING OF EVERYTHING TO REACH THE END."},
        {W::INSTRUCTIONS, "INSTRUCTIONS"},
        {W::INS1, "YOU HAVE TO COMPLETE THE GAME (36 LEVELS) TO SEE THE REAL TREASURE MAP."},
        {W::Settings, "Settings"},
        {W::Shop, "Shop"},
        {W::Jewelry, "Jewelry"},
        {W::Loading, "Loading"},
        {W::TutLand, "You should land where ever pirate flag exist"},
        {W::TutDrag, "Drag to aim"},
        {W::TutCheckpoint, "Click here to switch to Checkpoint Flag"},
    };
    return d;
}

// Carries the same keys as engDict. Numbers inside the sentences are plain text in Arabic digits,
// so the level count in INS1 has to be changed by hand in both languages.
const Words::Dictionary& Words::arbDict() {
    static const Dictionary d{
        {W::Checkpoints, "نقاط عوده"},
        {W::HINTS, "تلميح"},
        {W::Hint1, "١- يجب عليك أن ترى ما خلف الوجوه"},
        {W::Hint2, "٢-عندما تتعلم القراءه الحياه تصبح أسهل"},
        {W::Hint3, "٣-يجب أن تستخدم بداية كل شيء حتى تصل النهايه"},
        {W::INSTRUCTIONS, "تعليمات"},
        {W::INS1, "يجب أن تكمل اللعبه (٣٦ مستوى) لترى خريطة الكنز الحقيقيه"},
        {W::Settings, "الأعدادات"},
        {W::Shop, "المتجر"},
        {W::Jewelry, "المجوهرات"},
        {W::Loading, "تحميل"},
        {W::TutLand, "يجب عليك أن تهبط في الأماكن التي يتواجد فيها علم القراصنه"},
        {W::TutDrag, "اسحب للتصويب"},
        {W::TutCheckpoint, "اضغط هنا لكي تستخدم علم نقطة العوده"},
    };
    return d;
}

}  // namespace Tovarn

const eng::EnumTable* eng::EnumNames<Tovarn::Words::words>::table() {
    // These numbers repeat the enum's values by hand; a mismatch would tie a name to another word.
    static const EnumTable t{{{"Checkpoints", 1}, {"HINTS", 2}, {"Hint1", 3}, {"Hint2", 4}, {"Hint3", 5},
                              {"INSTRUCTIONS", 6}, {"INS1", 7}, {"Settings", 8}, {"Shop", 9}, {"Jewelry", 10},
                              {"Loading", 11}, {"TutLand", 12}, {"TutDrag", 13}, {"TutCheckpoint", 14}}};
    return &t;
}

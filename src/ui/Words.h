#pragma once
// The word table of the interface: every label's words, in English and in Arabic.
#include <cstdint>
#include <map>
#include <string>

#include "platform/FieldVisitor.h"

namespace Tovarn {

class Words {
public:
    enum class words : std::int32_t {
        Checkpoints = 1,
        HINTS = 2,
        Hint1 = 3,
        Hint2 = 4,
        Hint3 = 5,
        INSTRUCTIONS = 6,
        INS1 = 7,
        Settings = 8,
        Shop = 9,
        Jewelry = 10,
        Loading = 11,
        TutLand = 12,
        TutDrag = 13,
        TutCheckpoint = 14,
    };
    using Dictionary = std::map<words, std::string>;

    /// Built once, on first use, and never changed.
    static const Dictionary& engDict();
    static const Dictionary& arbDict();
};

}  // namespace Tovarn

template <>
struct eng::EnumNames<Tovarn::Words::words> {
    static const EnumTable* table();
};

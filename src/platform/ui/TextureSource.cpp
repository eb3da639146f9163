#include "platform/ui/TextureSource.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<std::uint64_t> g_nextId{1};
}

TextureSource::TextureSource() : id_(g_nextId++) {}

}  // namespace eng

/*
 * Numbers sources from 1 upwards and, as one is destroyed, passes its id to the release hook if
 * one is set.
 */
#include "platform/ui/TextureSource.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<std::uint64_t> g_nextId{1};
std::atomic<TextureSource::ReleaseHook> g_release{nullptr};
}  // namespace

TextureSource::TextureSource() : id_(g_nextId++) {}

TextureSource::~TextureSource() {
    if (ReleaseHook hook = g_release.load()) hook(id_);
}

void TextureSource::SetReleaseHook(ReleaseHook hook) { g_release = hook; }

}  // namespace eng

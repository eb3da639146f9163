/*
 * Replaces the program's global operator new so that each form adds one to a shared counter before
 * it asks for memory, and Now() reads that counter. Because counting comes first, a request that
 * then fails is counted too. The preprocessor picks one of two sets: the forwarding set looks up
 * the next definition once per form and passes the call on, while the malloc set also replaces
 * operator delete, since its blocks must go back to free. To measure a stretch of code, subtract
 * the Now() taken before it from the one taken after.
 */
#include "platform/AllocCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

// With AddressSanitizer the counting forms hand each allocation on to the sanitizer's own
// operator new, so its checks (a new freed with free, delete[] of a new) keep working; its
// operator delete stays as it is. Without it they allocate with malloc and free with free.
#if defined(__SANITIZE_ADDRESS__)
#define ENG_ALLOC_FORWARD 1
#include <dlfcn.h>
#endif

namespace {

// Constant-initialised, so it is ready even for allocations made by static constructors in other
// files.
std::atomic<std::size_t> allocations{0};

// Relaxed order is enough because the number guards no other data; increments from several threads
// are still not lost.
inline void Count() { allocations.fetch_add(1, std::memory_order_relaxed); }

#if ENG_ALLOC_FORWARD
// The next definition after this program's own: the sanitizer runtime's.
template <class F>
F Next(const char* mangled) {
    // dlsym knows symbols only by their mangled names and the cast checks nothing, so F must match
    // the signature that the name encodes.
    auto f = reinterpret_cast<F>(dlsym(RTLD_NEXT, mangled));
    if (!f) std::abort();  // no sanitizer runtime to hand on to: nothing sound to do
    return f;
}
using Plain = void* (*)(std::size_t);
using Nothrow = void* (*)(std::size_t, const std::nothrow_t&);
using Aligned = void* (*)(std::size_t, std::align_val_t);
using AlignedNothrow = void* (*)(std::size_t, std::align_val_t, const std::nothrow_t&);
#else
// malloc(0) may return null, which the throwing forms would take for a failure; one byte gives a
// zero-size new a real pointer.
void* Allocate(std::size_t n) { return std::malloc(n ? n : 1); }
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    // With alignment 16, a size of 20 becomes (20 + 15) / 16 * 16 = 32, 32 stays 32, and 0 becomes
    // 16.
    std::size_t al = static_cast<std::size_t>(a);
    // aligned_alloc wants a size that is a non-zero multiple of the alignment.
    std::size_t rounded = n ? (n + al - 1) / al * al : al;
    return std::aligned_alloc(al, rounded);
}
#endif

}  // namespace

namespace eng::AllocCount {
// Covers all threads, so a difference between two readings includes what other threads allocated
// in between.
std::size_t Now() { return allocations.load(std::memory_order_relaxed); }
}  // namespace eng::AllocCount

#if ENG_ALLOC_FORWARD

void* operator new(std::size_t n) {
    // A local static is looked up on the first call, which may come before this file's own
    // start-up code would have run. Later calls reuse the pointer.
    static const Plain next = Next<Plain>("_Znwm");
    Count();
    return next(n);
}
void* operator new[](std::size_t n) {
    // The array form needs its own symbol: handing it to the plain form would make the sanitizer
    // see a mismatch at delete[].
    static const Plain next = Next<Plain>("_Znam");
    Count();
    return next(n);
}
void* operator new(std::size_t n, const std::nothrow_t& t) noexcept {
    static const Nothrow next = Next<Nothrow>("_ZnwmRKSt9nothrow_t");
    Count();
    // A null result is passed through as it is; this form reports failure that way and must not
    // throw.
    return next(n, t);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    static const Nothrow next = Next<Nothrow>("_ZnamRKSt9nothrow_t");
    Count();
    return next(n, t);
}
void* operator new(std::size_t n, std::align_val_t a) {
    static const Aligned next = Next<Aligned>("_ZnwmSt11align_val_t");
    Count();
    return next(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    static const Aligned next = Next<Aligned>("_ZnamSt11align_val_t");
    Count();
    return next(n, a);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t& t) noexcept {
    static const AlignedNothrow next = Next<AlignedNothrow>("_ZnwmSt11align_val_tRKSt9nothrow_t");
    Count();
    return next(n, a, t);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t& t) noexcept {
    static const AlignedNothrow next = Next<AlignedNothrow>("_ZnamSt11align_val_tRKSt9nothrow_t");
    Count();
    return next(n, a, t);
}

#else

void* operator new(std::size_t n) {
    Count();
    // Callers of the throwing forms do not test for null, so a failed malloc has to become an
    // exception here.
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    Count();
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    Count();
    // Null goes straight to the caller, who asked for it in place of bad_alloc.
    return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    Count();
    return Allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    Count();
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    Count();
    if (void* p = AllocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    Count();
    return AllocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    Count();
    return AllocateAligned(n, a);
}

// Each delete form ends in free because both malloc and aligned_alloc blocks are released that
// way. A change of allocator in Allocate or AllocateAligned has to be matched in all of them.
// Deleting null is fine, as free ignores it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The nothrow deletes run when a constructor throws inside a nothrow new expression.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// Alignment and size can be ignored, since free needs only the pointer.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

#endif

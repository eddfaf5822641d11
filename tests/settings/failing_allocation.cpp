/*
 * Replaces global operator new with a malloc-backed one that, once armed by FailAllocation, counts
 * calls down, throws on the armed call and is then disarmed; StopFailingAllocations reports
 * whether it fired.
 */
#include "failing_allocation.h"

#include <comdef.h>

#include <cstdlib>
#include <new>

namespace {
int g_allocationsBeforeFailure = 0;  // 0: never fail
bool g_failWithComError = false;
bool g_failed = false;
}  // namespace

void FailAllocation(int count, bool withComError) {
    g_failWithComError = withComError;
    g_failed = false;
    g_allocationsBeforeFailure = count;
}

bool StopFailingAllocations() {
    g_allocationsBeforeFailure = 0;
    return g_failed;
}

void* operator new(std::size_t size) {
    // Count 2: the first call leaves 1 and succeeds, and the second reaches 0 and fails.
    if (g_allocationsBeforeFailure > 0 && --g_allocationsBeforeFailure == 0) {
        g_failed = true;
        if (g_failWithComError) throw _com_error(E_OUTOFMEMORY);
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

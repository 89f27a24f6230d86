// The driver runs in the idle time of the user-interface thread, once per
// event-loop turn and sixty pictures a second while animating: no slice may
// allocate memory. Counted through the global allocation functions, which
// this test program replaces (not under AddressSanitizer, which has its own).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "sky/animation.h"
#include "sky/driver.h"
#include "sky_test_support.h"

#if !defined(__SANITIZE_ADDRESS__)

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace nocturo;

long allocationsDuring(AppState& app, void (*work)(AppState&)) {
    const long before = allocations.load();
    work(app);
    return allocations.load() - before;
}

TEST(DriverAllocation, NoSliceAllocates) {
    auto app = std::make_unique<AppState>();
    skytest::setUpComputedApp(*app, 6.5);
    ASSERT_TRUE(driverIdle(*app));

    struct Case {
        const char* what;
        void (*change)(AppState&);
    };
    const Case cases[] = {
        {"new year", [](AppState& a) {
             a.currentSettings.localInstant.dayNumber += 400.0;
             deriveFromLocalInstant(a.currentSettings);
         }},
        {"new latitude", [](AppState& a) {
             a.currentSettings.location.first.setArcSeconds(-30.0 * 3600);
             deriveDeclinationCutoff(a.currentSettings);
         }},
        {"new direction", [](AppState& a) { a.currentSettings.viewAzimuth = Angle90; }},
        {"new size", [](AppState& a) { a.currentSettings.clientWidth = 1280; }},
        {"zenith, names", [](AppState& a) {
             a.currentSettings.horizonProjection = 0;
             a.currentSettings.showConstellationNames = 1;
         }},
        {"fainter limit", [](AppState& a) { a.currentSettings.limitingMagnitude = 3.0; }},
        {"hour step", [](AppState& a) {
             a.currentSettings.animationMode = kAnimateByHour;
             stepAnimation(a.currentSettings);
         }},
        {"sidereal-day step", [](AppState& a) {
             a.currentSettings.animationMode = kAnimateBySiderealDay;
             stepAnimation(a.currentSettings);
         }},
    };
    for (const Case& c : cases) {
        c.change(*app);
        const long n = allocationsDuring(*app, [](AppState& a) {
            // Slices as the window runs them, animation steps included.
            for (int i = 0; i < 20; ++i) runRecomputeSlice(a);
            runUntilIdle(a);
        });
        EXPECT_EQ(n, 0) << c.what;
    }
}

}  // namespace

#endif

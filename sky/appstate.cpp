#include "sky/appstate.h"

#include "sky/startup.h"

namespace nocturo {

ViewSettings dialogSettings;

void initialiseAppState(AppState& app) {
    setStartupSettings(app.drawnSettings);
    app.currentSettings = app.drawnSettings;
    app.recomputeLevel = LevelPrecession;
    for (std::int16_t& cursor : app.stageCursor) cursor = 0;
    app.skyDirty = 1;
    app.headingDirty = 1;
    app.timeTextDirty = 1;
    app.placeTextDirty = 1;
    // Without a catalogue there is nothing to count.
    app.visibleStarCount =
        app.starBlock.empty()
            ? std::int16_t{0}
            : countVisibleStars(app.starBlock.data(), static_cast<int>(app.starBlock.size()),
                                app.drawnSettings.showStars,
                                app.drawnSettings.limitingMagnitude);
}

}  // namespace nocturo

/*
 * Loads the program's data files into AppState in a fixed order: cities, stars, optional star
 * motions, star names, optional constellation boundaries, then planets. A required file is
 * searched for first and then asked of the caller's prompt, if one is given. The first failure
 * stops loading and leaves its message in error.
 */
#include "app/dataload.h"

#include "catalog/datafiles.h"

namespace nocturo {

namespace {

// Returns true with path set once the search or the prompt yields a file. Otherwise error lists
// every place the search tried. An empty prompt is skipped.
bool locate(const std::string& name, std::string& path, std::string& error,
            const DataFilePrompt& prompt) {
    std::vector<std::string> tried;
    path = findDataFile(name, &tried);
    if (!path.empty()) return true;
    if (prompt) path = prompt(name, tried);
    if (!path.empty()) return true;
    error = "Cannot find the data file " + name + ". Looked in:";
    for (const std::string& t : tried) error += "\n  " + t;
    error += "\nSet NOCTURO_DATA_DIR to the folder that holds it.";
    return false;
}

}  // namespace

bool loadDataFiles(AppState& app, std::string& error, const DataFilePrompt& prompt) {
    std::string path;
    if (!locate("cities.dat", path, error, prompt)) return false;
    if (LoadResult r = loadCityList(path, app.cities); !r) {
        error = r.message;
        return false;
    }
    if (!locate("stars2.dat", path, error, prompt)) return false;
    if (LoadResult r = loadStarCatalogue(path, app.starBlock); !r) {
        error = r.message;
        return false;
    }
    // The precise positions' proper motions are optional: without the file
    // the stars keep their catalogue places there.
    if (const std::string motions = findDataFile("starmotion.dat", nullptr); !motions.empty()) {
        if (LoadResult r = loadStarMotions(motions, app.starMotions); !r) {
            error = r.message;
            return false;
        }
    }
    if (!locate("starnames.dat", path, error, prompt)) return false;
    if (!loadStarNames(path, app.starNames, error)) return false;
    // Requires one name per catalogued star. On a mismatch the name list is cleared before
    // returning false.
    if (app.starNames.size() != app.starBlock.size()) {
        error = path + ": " + std::to_string(app.starNames.size()) + " stars named, the star file has " +
                std::to_string(app.starBlock.size());
        app.starNames.clear();
        return false;
    }
    // The boundaries only name the constellation of a picked point: optional.
    if (const std::string bounds = findDataFile("constellation_bounds.dat", nullptr); !bounds.empty()) {
        if (!loadBoundaries(bounds, app.constellationBounds, error)) return false;
    }
    if (!locate("planets.dat", path, error, prompt)) return false;
    if (LoadResult r = loadPlanetCatalogue(path, app.planets); !r) {
        error = r.message;
        return false;
    }
    return true;
}

}  // namespace nocturo

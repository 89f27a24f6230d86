#include "catalog/constellations.h"

namespace nocturo {

const char* const kConstellationCodes[kConstellationCount] = {
    "And", "Ant", "Aps", "Aqr", "Aql", "Ara", "Ari", "Aur", "Boo", "Cae", "Cam", "Cnc",
    "CVn", "CMa", "CMi", "Cap", "Car", "Cas", "Cen", "Cep", "Cet", "Cha", "Cir", "Col",
    "Com", "CrA", "CrB", "Crv", "Crt", "Cru", "Cyg", "Del", "Dor", "Dra", "Equ", "Eri",
    "For", "Gem", "Gru", "Her", "Hor", "Hya", "Hyi", "Ind", "Lac", "Leo", "LMi", "Lep",
    "Lib", "Lup", "Lyn", "Lyr", "Men", "Mic", "Mon", "Mus", "Nor", "Oct", "Oph", "Ser",
    "Ori", "Pav", "Peg", "Per", "Phe", "Pic", "Psc", "PsA", "Pup", "Pyx", "Ret", "Sge",
    "Sgr", "Sco", "Scl", "Sct", "Sex", "Tau", "Tel", "Tri", "TrA", "Tuc", "UMa", "UMi",
    "Vel", "Vir", "Vol", "Vul",
};

const char* const kConstellationNames[kConstellationCount] = {
    "Andromeda", "Antlia", "Apus", "Aquarius", "Aquila", "Ara", "Aries", "Auriga",
    "Bootes", "Caelum", "Camelopardalis", "Cancer", "Canes Venatici", "Canis Major",
    "Canis Minor", "Capricornus", "Carina", "Cassiopeia", "Centaurus", "Cepheus", "Cetus",
    "Chamaeleon", "Circinus", "Columba", "Coma Berenices", "Corona Australis",
    "Corona Borealis", "Corvus", "Crater", "Crux", "Cygnus", "Delphinus", "Dorado", "Draco",
    "Equuleus", "Eridanus", "Fornax", "Gemini", "Grus", "Hercules", "Horologium", "Hydra",
    "Hydrus", "Indus", "Lacerta", "Leo", "Leo Minor", "Lepus", "Libra", "Lupus", "Lynx",
    "Lyra", "Mensa", "Microscopium", "Monoceros", "Musca", "Norma", "Octans", "Ophiuchus",
    "Serpens", "Orion", "Pavo", "Pegasus", "Perseus", "Phoenix", "Pictor", "Pisces",
    "Piscis Austrinus", "Puppis", "Pyxis", "Reticulum", "Sagitta", "Sagittarius",
    "Scorpius", "Sculptor", "Scutum", "Sextans", "Taurus", "Telescopium", "Triangulum",
    "Triangulum Australe", "Tucana", "Ursa Major", "Ursa Minor", "Vela", "Virgo", "Volans",
    "Vulpecula",
};

// The Latin genitives that follow a star's letter or number ("alpha Orionis").
const char* const kConstellationGenitives[kConstellationCount] = {
    "Andromedae", "Antliae", "Apodis", "Aquarii", "Aquilae", "Arae", "Arietis", "Aurigae",
    "Bootis", "Caeli", "Camelopardalis", "Cancri", "Canum Venaticorum", "Canis Majoris",
    "Canis Minoris", "Capricorni", "Carinae", "Cassiopeiae", "Centauri", "Cephei", "Ceti",
    "Chamaeleontis", "Circini", "Columbae", "Comae Berenices", "Coronae Australis",
    "Coronae Borealis", "Corvi", "Crateris", "Crucis", "Cygni", "Delphini", "Doradus",
    "Draconis", "Equulei", "Eridani", "Fornacis", "Geminorum", "Gruis", "Herculis", "Horologii",
    "Hydrae", "Hydri", "Indi", "Lacertae", "Leonis", "Leonis Minoris", "Leporis", "Librae",
    "Lupi", "Lyncis", "Lyrae", "Mensae", "Microscopii", "Monocerotis", "Muscae", "Normae",
    "Octantis", "Ophiuchi", "Serpentis", "Orionis", "Pavonis", "Pegasi", "Persei", "Phoenicis",
    "Pictoris", "Piscium", "Piscis Austrini", "Puppis", "Pyxidis", "Reticuli", "Sagittae",
    "Sagittarii", "Scorpii", "Sculptoris", "Scuti", "Sextantis", "Tauri", "Telescopii",
    "Trianguli", "Trianguli Australis", "Tucanae", "Ursae Majoris", "Ursae Minoris", "Velorum",
    "Virginis", "Volantis", "Vulpeculae",
};

ConstellationTable makeConstellationTable() {
    ConstellationTable table{};
    for (int i = 0; i < kConstellationCount; ++i) {
        table[i].code = kConstellationCodes[i];
        table[i].name = kConstellationNames[i];
    }
    return table;
}

}  // namespace nocturo

/*
 * Looks a name up in the installation's conversions file and leaves its factor in the engine.
 */
#include "calc/extras/conversions.h"

#include "calc/engine/engine.h"
#include "calc/extras/conversions_file.h"
#include "calc/window/app.h"

std::string LookupConversion(const char* name) {
    ConversionFound found = FindConversion(App().installDir, name ? name : "");
    // Assigned on a miss too, so the previous factor does not survive.
    Engine().conversionFactor = found.factor;
    return std::move(found.rest);
}

/*
 * Looks the name up in the conversions file of App's installation directory.
 */
#include "calc/extras/conversions.h"

#include "calc/extras/conversions_file.h"
#include "calc/window/app.h"

std::string LookupConversion(const char* name) {
    return LookupConversionIn(App().installDir, name);
}

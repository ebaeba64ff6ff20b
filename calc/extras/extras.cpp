// The extras' start-up: the call-outs of the engine, the window and the macros that this
// library fills.
#include "calc/engine/hooks.h"
#include "calc/extras/conversions.h"
#include "calc/extras/extras_dialogs.h"
#include "calc/extras/extras_state.h"
#include "calc/extras/konstants.h"
#include "calc/macros/extras_calls.h"
#include "calc/window/window_hooks.h"

void InstallExtrasHooks() {
    Hooks().showCurrentKonstant = ShowCurrentKonstant;
    WindowCalls().openKonstants = OpenKonstantsDialog;
    WindowCalls().openConversions = OpenConversionsDialog;

    MacroExtrasCalls& macros = ExtrasCalls();
    macros.konstantName = KonstantName;
    macros.konstantLetter = KonstantLetter;
    // The configuration reader wants only the factor; the rest is for the dialog.
    macros.lookupConversion = [](const char* name) { LookupConversion(name); };
    macros.currentConversionName = [] { return Extras().conversionName; };
    macros.currentKonstantName = [] { return Extras().konstantName; };
}

// The audit itself, on a plain control model and a toggle button bound to the global model:
// what every section, page and panel test relies on.
#include "BindingAudit.h"

#include "Models/Bindings.h"

using namespace binding_audit;

class BindingAuditTests : public GlobalSynthFixture
{
};

TEST_F (BindingAuditTests, AControlAndAButtonBoundToTheGlobalModelPass)
{
    connect();

    Vesk12Control<unsigned char> level (0, 127, 1);
    juce::ToggleButton sync ("sync");
    sync.setClickingTogglesState (false); // the binding toggles it
    auto levelBinding = synth->bindControl (20, &level);
    auto syncBinding = synth->bindButton (21, &sync);

    audit (boundControl ("level", level, 20, 99, 7));
    audit (boundButton ("sync", sync, 21));
}

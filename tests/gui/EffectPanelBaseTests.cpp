// The effect panel base: centring a control, configuring it from the catalogue, the slot's
// parameter numbers, page limits, the factory, and panel bindings on the global model.
#include "BindingAudit.h"
#include "WidgetTestSupport.h"

#include "Effects/EffectComponent.h"
#include "Effects/EffectComponentFactory.h"
#include "Effects/EffectComponentNone.h"
#include "Effects/EffectModels.h"
#include "Effects/EffectPanelLayout.h"
#include "Models/Bindings.h"
#include "UI/Vesk12ImageRotary.h"
#include "UI/Vesk12LookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace
{
/** A panel with two pages of two rotaries: control k shows parameter 2 p + k. */
class TwoPagePanel : public EffectComponent
{
public:
    explicit TwoPagePanel (int slot) : EffectComponent (&EffectModels::getModel (fxHallReverb), slot)
    {
        setPage (0);
    }

    int getIdealWidth() override { return 200; }
    int getIdealHeight() override { return 100; }
    int getNumPages() override { return 2; }
    int getPage() override { return page; }

    void setPage (int p) override
    {
        page = limitPage (p);
        for (int k = 0; k < 2; ++k)
            configureRotary (rotaries[k], getModel(), 2 * page + k);
        bindControls ({ &rotaries[0], &rotaries[1] }, { 2 * page, 2 * page + 1 });
    }

    EffectComponent::Rotary rotaries[2];
    int page = 0;
};
} // namespace

TEST (EffectPanelBase, ControlCentreLandsOnThePoint)
{
    struct Case { int controlSize; int labelSize; int placement; juce::Point<int> centre; juce::Rectangle<int> expectedControl; };

    // The control area's integer centre is its corner plus half its size rounded down:
    // a 63-pixel rotary centred at x starts at x - 31, a 64-pixel one at x - 32.
    const Case cases[] {
        { 63, 20, Vesk12Slider::placeTop, { 100, 200 }, { 69, 169, 63, 63 } },
        { 64, 20, Vesk12Slider::placeTop, { 100, 200 }, { 68, 168, 64, 64 } },
        { 63, 0, Vesk12Slider::placeTop, { 31, 31 }, { 0, 0, 63, 63 } },
        { 40, 16, Vesk12Slider::placeBottom, { 50, 50 }, { 30, 30, 40, 40 } },
        { 45, 30, Vesk12Slider::placeLeft, { 10, 10 }, { -12, -12, 45, 45 } },
    };

    for (const auto& c : cases)
    {
        EffectComponent::Rotary rotary;
        rotary.setValueLabel (std::make_shared<juce::Label>());
        rotary.setValueLabelSize (c.labelSize);
        rotary.setValueLabelPlacement (c.placement);
        const bool stacked = c.placement == Vesk12Slider::placeTop || c.placement == Vesk12Slider::placeBottom;
        rotary.setSize (c.controlSize + (stacked ? 0 : c.labelSize), c.controlSize + (stacked ? c.labelSize : 0));

        rotary.setControlCentre (c.centre.x, c.centre.y);
        const auto control = rotary.computeLayout().control + rotary.getPosition();

        EXPECT_EQ (control, c.expectedControl) << c.controlSize << " at " << c.centre.toString();
        EXPECT_EQ (control.getCentre(), c.centre);
        EXPECT_EQ (rotary.getWidth(), c.controlSize + (stacked ? 0 : c.labelSize)) << "size kept";

        // Idempotent: centring again on the same point leaves it where it is.
        const auto before = rotary.getBounds();
        rotary.setControlCentre (c.centre);
        EXPECT_EQ (rotary.getBounds(), before);
    }
}

TEST (EffectPanelBase, ControlsTakeRangeAndValueTextFromTheCatalogue)
{
    const auto& hall = EffectModels::getModel (fxHallReverb);

    EffectComponent::Rotary rotary;
    EXPECT_EQ (rotary.getFlag(), 1);
    EXPECT_EQ (rotary.getValueLabelPlacement(), Vesk12Slider::placeTop);

    EffectComponent::configureRotary (rotary, hall, 7); // "HiCut", 51 positions, kilo
    EXPECT_EQ (rotary.getRange(), juce::Range<unsigned char> (0, 50));
    EXPECT_EQ (rotary.getStep(), 1);
    rotary.setValue (50, juce::dontSendNotification);
    EXPECT_EQ (rotary.getValueText(), "20kHz");
    rotary.setValue (0, juce::dontSendNotification);
    EXPECT_EQ (rotary.getValueText(), "200Hz");

    EffectComponent::Fader fader;
    EffectComponent::configureFader (fader, EffectModels::getModel (fxDelay), 1); // "Time", 255 positions
    EXPECT_EQ (fader.getRange(), juce::Range<unsigned char> (0, 254));
    fader.setValue (19, juce::dontSendNotification);
    EXPECT_EQ (fader.getValueText(), "1/64");
    fader.setValue (254, juce::dontSendNotification);
    EXPECT_EQ (fader.getValueText(), "1500ms");

    // A parameter the type does not have: nothing to move, nothing read past the table.
    EffectComponent::configureFader (fader, EffectModels::getModel (fxDimensionalChorus), 9);
    EXPECT_EQ (fader.getRange(), juce::Range<unsigned char> (0, 0));
}

TEST (EffectPanelBase, ParameterNumbersStayInTheirSlot)
{
    struct Case { int slot; int index; int number; };
    const Case cases[] {
        { 0, 0, 167 }, { 0, 11, 178 }, { 1, 0, 180 }, { 2, 5, 198 }, { 3, 11, 217 },
        { 4, 3, 170 }, { -1, 3, 170 },      // other slots address slot 0
    };
    for (const auto& c : cases)
        EXPECT_EQ (EffectComponentNone (c.slot).getParameterNumber (c.index), c.number) << c.slot << "/" << c.index;

    // An index past the twelve never reaches the next slot's type (179) or parameters.
    EXPECT_EQ (EffectComponentNone (0).getParameterNumber (12), 178);
    EXPECT_EQ (EffectComponentNone (1).getParameterNumber (-1), 180);
}

TEST (EffectPanelBase, PagesAreLimitedToThePanelsPages)
{
    TwoPagePanel panel (1);
    struct Case { int asked; int page; };
    for (const auto& c : { Case { 1, 1 }, Case { 5, 1 }, Case { -3, 0 }, Case { 0, 0 }, Case { 2, 1 } })
    {
        panel.setPage (c.asked);
        EXPECT_EQ (panel.getPage(), c.page) << "asked for " << c.asked;
    }

    // A one-page panel stays on its page.
    EffectComponentNone none (0);
    none.setPage (3);
    EXPECT_EQ (none.getPage(), 0);
    EXPECT_EQ (none.getNumPages(), 1);
}

TEST (EffectPanelBase, FactoryGivesTheEmptyPanelForEveryTypeWithoutAPanel)
{
    for (int type : { -1, 0, 36, 37, 200 })
    {
        const auto panel = EffectModels::createEffectComponentWithFxType (type, 2);
        ASSERT_NE (panel, nullptr);
        EXPECT_NE (dynamic_cast<EffectComponentNone*> (panel.get()), nullptr) << type;
        EXPECT_EQ (panel->getIdealWidth(), 0);
        EXPECT_EQ (panel->getIdealHeight(), 0);
        EXPECT_EQ (panel->getSlot(), 2);
        EXPECT_EQ (panel->getModel().type, fxNone);
        EXPECT_EQ (panel->getNumChildComponents(), 0);
    }
}

class EffectPanelBindings : public binding_audit::GlobalSynthFixture
{
};

TEST_F (EffectPanelBindings, ControlsFollowTheirOrderAndRebindOnAPageChange)
{
    connect();
    using binding_audit::boundControl;

    TwoPagePanel panel (2); // slot 2: parameters 193 onward
    audit (boundControl ("page 0 control 0", panel.rotaries[0], 193, 40, 12));
    audit (boundControl ("page 0 control 1", panel.rotaries[1], 194, 30, 9));

    panel.setPage (1);
    audit (boundControl ("page 1 control 0", panel.rotaries[0], 195, 20, 3));
    audit (boundControl ("page 1 control 1", panel.rotaries[1], 196, 10, 1));

    // The first page's parameters no longer reach the controls.
    const auto shown = panel.rotaries[0].getValue();
    receiveParameter (193, 7);
    EXPECT_EQ (panel.rotaries[0].getValue(), shown);
}

namespace
{
/** Builds the panel of every type at its ideal size and calls back on each of its pages,
    with the panel's visible sliders that carry a value label. */
void forEveryPanelPage (const std::function<void (EffectComponent&, int type, int page, const std::vector<Vesk12Slider*>&)>& check)
{
    for (int type = 0; type < effectTypeCount; ++type)
    {
        auto panel = EffectModels::createEffectComponentWithFxType (type, 0);
        panel->setSize (panel->getIdealWidth(), panel->getIdealHeight());

        for (int page = 0; page < panel->getNumPages(); ++page)
        {
            panel->setPage (page);
            std::vector<Vesk12Slider*> sliders;
            std::function<void (juce::Component&)> collect = [&] (juce::Component& c) {
                for (auto* child : c.getChildren())
                {
                    if (auto* slider = dynamic_cast<Vesk12Slider*> (child);
                        slider != nullptr && slider->isVisible() && slider->getValueLabel() != nullptr
                        && slider->getValueLabel()->isVisible())
                        sliders.push_back (slider);
                    collect (*child);
                }
            };
            collect (*panel);
            check (*panel, type, page, sliders);
        }
    }
}
} // namespace

// A value text too wide for its label is cut off at both ends ("-39.0dB" reads "39.0d"), and
// one that wraps past the label's height loses its last lines: every position of every knob
// and fader of every panel page must fit its label.
TEST (EffectPanelText, EveryValueTextFitsItsLabel)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;

    forEveryPanelPage ([] (EffectComponent& panel, int, int page, const std::vector<Vesk12Slider*>& sliders) {
        for (auto* slider : sliders)
        {
            const auto label = slider->getValueLabel();
            const auto font = label->getLookAndFeel().getLabelFont (*label);
            const auto area = label->getBorderSize().subtractedFrom (label->getLocalBounds());
            for (int v = slider->getRange().getStart(); v <= slider->getRange().getEnd(); ++v)
            {
                slider->setValue ((unsigned char) v, juce::dontSendNotification);
                auto words = Vesk12LookAndFeel::splitIntoWords (label->getText());
                words.removeEmptyStrings (true);
                const auto lines = Vesk12LookAndFeel::wrapTextIntoLines (words, area.getWidth(), font);
                bool fits = font.getHeight() * (float) lines.size() <= (float) area.getHeight();
                for (const auto& line : lines)
                    fits = fits && line.width <= area.getWidth();
                if (! fits)
                {
                    ADD_FAILURE() << panel.getModel().displayName << " page " << page << ": \"" << label->getText()
                                  << "\" in " << area.toString() << " at " << font.getHeight();
                    break; // one report per label
                }
            }
        }
    });
}

namespace
{
/** Whether the label's text fits its text area as the look draws it: whole words, the
    lines one under the other. A word wider than the area is cut off at both ends (a
    right-justified "1500ms" reads "500ms"). */
bool textFits (const juce::Label& label)
{
    const auto font = label.getLookAndFeel().getLabelFont (const_cast<juce::Label&> (label));
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    auto words = Vesk12LookAndFeel::splitIntoWords (label.getText());
    words.removeEmptyStrings (true);
    const auto lines = Vesk12LookAndFeel::wrapTextIntoLines (words, area.getWidth(), font);
    bool fits = font.getHeight() * (float) lines.size() <= (float) area.getHeight();
    for (const auto& line : lines)
        fits = fits && line.width <= area.getWidth();
    return fits;
}

void collectVisibleLabels (juce::Component& c, std::vector<juce::Label*>& labels)
{
    for (auto* child : c.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (auto* label = dynamic_cast<juce::Label*> (child))
            labels.push_back (label);
        collectVisibleLabels (*child, labels);
    }
}
} // namespace

class EffectPanelReadouts : public binding_audit::GlobalSynthFixture
{
};

// Display windows and switch captions show instrument values too (the delay time, speed and
// decay of ModDlyRev, reverb types, modes...): for every position of every parameter of every
// panel page, every visible label of the panel must show its whole text.
TEST_F (EffectPanelReadouts, EveryLabelFitsEveryValueOfEveryParameter)
{
    connect();
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    constexpr int slot = 0;

    for (int type = 1; type < effectTypeCount; ++type)
    {
        const auto& model = EffectModels::getModel (type);
        juce::Component parent; // panels bind once they have a parent
        auto panel = EffectModels::createEffectComponentWithFxType (type, slot);
        panel->setSize (panel->getIdealWidth(), panel->getIdealHeight());
        parent.addAndMakeVisible (*panel);

        for (int page = 0; page < panel->getNumPages(); ++page)
        {
            panel->setPage (page);
            std::vector<juce::Label*> labels;
            collectVisibleLabels (*panel, labels);
            std::set<juce::Label*> reported;

            for (int index = 0; index < model.parameterCount; ++index)
            {
                const int positions = model.parameters[index].getNumPositions();
                for (int v = 0; v < positions; ++v)
                {
                    synth->setParameter (panel->getParameterNumber (index), (std::uint16_t) v, false);
                    for (auto* label : labels)
                        if (reported.count (label) == 0 && ! textFits (*label))
                        {
                            reported.insert (label); // one report per label
                            ADD_FAILURE() << model.displayName << " page " << page << ": \"" << label->getText() << "\" in "
                                          << label->getBounds().toString() << " at " << label->getFont().getHeight()
                                          << " (parameter " << index << " at " << v << ")";
                        }
                }
                synth->setParameter (panel->getParameterNumber (index), 0, false);
            }
        }
        parent.removeChildComponent (panel.get());
    }
}

// The pictures engrave a scale around every knob; the text of a value label above the knob
// must end above the scale, or the top tick runs through it (unless a display window
// covers the scale there).
TEST (EffectPanelText, ValueLabelsAboveKnobsClearTheirScales)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;

    forEveryPanelPage ([] (EffectComponent& panel, int type, int page, const std::vector<Vesk12Slider*>& sliders) {
        std::vector<juce::Rectangle<int>> displays; // windows drawn over the scales
        if (const auto* layout = EffectPanelLayout::findPage (type, page))
            for (int i = 0; i < layout->controlCount; ++i)
                if (const auto& c = layout->controls[i]; c.kind == EffectPanelLayout::Kind::display)
                    displays.push_back ({ c.x, c.y, c.width, c.height });

        for (auto* slider : sliders)
        {
            auto* rotary = dynamic_cast<Vesk12ImageRotary*> (slider);
            if (rotary == nullptr || rotary->getValueLabelPlacement() != Vesk12Slider::placeTop)
                continue;

            // The text's line, centred in the label.
            auto& label = *rotary->getValueLabel();
            const auto area = panel.getLocalArea (&label, label.getBorderSize().subtractedFrom (label.getLocalBounds()));
            const float textBottom = (float) area.getCentreY() + label.getLookAndFeel().getLabelFont (label).getHeight() / 2.0f;
            const auto knob = panel.getLocalArea (rotary, rotary->getPointer().getBounds());
            if (std::any_of (displays.begin(), displays.end(), [&] (auto d) { return d.intersects (area); }))
                continue;
            EXPECT_LE (textBottom, (float) (knob.getY() - EffectPanelLayout::knobScaleOuter))
                << panel.getModel().displayName << " knob at " << knob.toString();
        }
    });
}

#pragma once

#include "UI/LayoutHelpers.h"
#include "UI/LEDComponent.h"
#include "UI/ResizableImage.h"
#include "UI/ResizableImageComponent.h"
#include "UI/SliderBackgroundLabel.h"
#include "UI/TextSizingGroup.h"
#include "UI/Vesk12Label.h"
#include "UI/VeskImageComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class Binding;

/** The bar above every page: the current flash program (bank letter and number), the
    edit buffer's name (a click on it edits it in place), the connected model's logo and
    a lamp per voice that is lit while that voice sounds.

    It listens to the synth model's action messages from the moment it is first placed in
    a window until it is destroyed. Message thread only. */
class StatusBarComponent : public juce::Component,
                           public juce::ActionListener
{
public:
    static constexpr int kDefaultVoiceCount = 12;
    static constexpr int kMaximumVoiceCount = 16;   // the voice-activity mask has 16 bits

    // Margins of the content and the gaps between its columns, in pixels.
    static constexpr int kMarginLeftRight = 10;
    static constexpr int kMarginTop = 5;
    static constexpr int kMarginBottom = 3;
    static constexpr int kColumnGap = 20;
    static constexpr int kNumberNameGap = 10;
    static constexpr int kMaximumFontHeight = 40;
    /** The rim of the field behind the program number and name, that their text keeps inside. */
    static inline const juce::BorderSize<int> kNameFieldRim { 2, 0, 4, 0 };
    static constexpr float kMaximumNoticeFontHeight = 14.0f;

    /** Shown in place of the program and its name while no instrument is linked. */
    static constexpr const char* kNoInstrumentText = "No instrument linked";
    /** Shown in place of the logo and the voice lamps once replies arrive that we never
        asked for, until the link ends or the notice is clicked. */
    static constexpr const char* kRepliesNobodyAskedForText
        = "Another program may be using this instrument: edits made in both can overwrite each other.";
    /** Shown instead while another running copy of the application holds the instrument's ports. */
    static constexpr const char* kAnotherCopyLinkedText = "Another copy of Sorvanta12 is linked to this instrument";

    /** The lamps of the voices: a row of numbers over a row of lamps on a plate. The lamps
        follow the voice-activity parameter through a callback binding made whenever the
        display is placed in a window. Message thread only. */
    class VoicesDisplay : public juce::Component
    {
    public:
        /** The numbers' font: the legible height; cells too small for it show no numbers. */
        static constexpr float kNumberFontHeight = legibleTextHeight;

        explicit VoicesDisplay (int voiceCount);
        ~VoicesDisplay() override;

        /** Shows exactly n numbered lamps (none for 0; counts are kept within 0 to 16),
            lays them out again and shows the stored mask on them. */
        void setVoiceCount (int n);
        int getVoiceCount() const noexcept { return static_cast<int> (lamps.size()); }

        /** Stores the mask; lamp i is lit exactly when bit i is set. */
        void setActiveVoices (std::uint16_t mask);
        std::uint16_t getActiveVoices() const noexcept { return activeVoices; }

        const std::vector<std::shared_ptr<SliderBackgroundLabel>>& getNumberLabels() const noexcept { return numberLabels; }
        const std::vector<std::shared_ptr<LEDComponent>>& getLamps() const noexcept { return lamps; }

        /** Where the numbers and the lamps of n voices go in the bounds: numbers across the
            top half, each lamp the largest square centred in its cell of the bottom half.
            Both lists are empty for a count of 0 or less. */
        static std::pair<RectangleList, RectangleList> cellsFor (juce::Rectangle<int> bounds, int n);

        void paint (juce::Graphics& g) override;
        void resized() override;
        void parentHierarchyChanged() override;

    private:
        void showMask();

        std::vector<std::shared_ptr<Binding>> bindings;
        RectangleList labelCells, lampCells;
        std::uint16_t activeVoices = 0;
        ResizableImage background;
        std::vector<std::shared_ptr<SliderBackgroundLabel>> numberLabels;
        std::vector<std::shared_ptr<LEDComponent>> lamps;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoicesDisplay)
    };

    /** Where every part of the bar goes for the bar's bounds and the logo's width / height
        ratio. A ratio of 0 or less (no logo picture) gives the logo empty bounds. */
    struct Layout
    {
        juce::Rectangle<int> currentCaption, nameBackground, programNumber, name, logo, voicesCaption, voicesDisplay;
        juce::Rectangle<int> notice; // in place of the logo and the voices
    };
    static Layout layoutFor (juce::Rectangle<int> bounds, float logoAspectRatio);

    /** The program-number text: bank letter, program number from 1, a colon and a blank. */
    static juce::String programNumberText (int bank, int program);

    /** The logo picture of a connected-model index (data and size); none for an index
        outside 0 to 3. */
    static std::pair<const void*, int> logoPicture (int modelIndex);

    StatusBarComponent();
    ~StatusBarComponent() override;

    /** Shows the edit buffer's name, unless the user is editing it: then it shows once the
        edit ends. While no instrument is linked the bar says so instead. */
    void updatePresetName();
    void updateProgramNumber();
    /** The program and its name while an instrument is linked; that none is, otherwise. */
    void showLinkState();
    void connectedHardwareChanged();
    void updateLogo();
    /** Shows or hides the notice of replies nobody asked for, as the synth model and a
        click on it have it: in place of the logo and the voice lamps. */
    void updateNotice();

    const juce::Label& getNameLabel() const noexcept { return nameLabel; }
    const juce::Label& getProgramNumberLabel() const noexcept { return programNumberLabel; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    const VeskImageComponent& getLogo() const noexcept { return logo; }
    const juce::Label& getNoticeLabel() const noexcept { return noticeLabel; }
    float getLogoAspectRatio() const noexcept { return logoAspectRatio; }
    VoicesDisplay& getVoicesDisplay() noexcept { return voicesDisplay; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void parentHierarchyChanged() override;
    void actionListenerCallback (const juce::String& message) override;

private:
    static bool isLinked();
    /** The name label's text in the group's font, or a smaller one where that cuts it off
        (a notice longer than any name). */
    void fitNameFont();

    SliderBackgroundLabel currentCaption;
    ResizableImageComponent nameBackground;
    SliderBackgroundLabel programNumberLabel;
    SliderBackgroundLabel nameLabel;
    SliderBackgroundLabel voicesCaption;
    juce::Image backgroundTile;
    VeskImageComponent logo;
    float logoAspectRatio = 0.0f;
    VoicesDisplay voicesDisplay { kDefaultVoiceCount };
    Vesk12Label noticeLabel;
    bool noticeDismissed = false; // clicked away; shown again on the next connection's notice
    TextSizingGroup<juce::Label> textSizingGroup;
    juce::Font labelFont;   // the group's, from the last layout
    juce::String nameWhenEditingBegan;
    juce::WeakReference<juce::ActionBroadcaster> registeredWith;   // the synth model heard, while it lives

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusBarComponent)
};

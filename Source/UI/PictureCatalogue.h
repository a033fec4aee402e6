/*
 * Holds one constexpr table describing each compiled-in picture, with a constant and two helpers
 * that build inset values and three functions that read entries. Every entry is built with whole,
 * all or sides, so every inset carries ResizableImage::defaultScale and only the four side widths
 * differ between entries. find scans the table by exact file name and returns a pointer into it,
 * resourceName turns an entry's file name into its BinaryData symbol, and isNineSlice tells
 * whether any side inset is non-zero. Nothing here loads or checks an image: the table only states
 * what the compiled data is expected to be.
 */
#pragma once

#include "ResizableImage.h"

#include <juce_core/juce_core.h>

/** Every picture compiled into the program: its file in Resources/Pictures (the
    compiled-in array is BinaryData::<file with '.' as '_'>), its size in pixels, its
    nine-slice insets (all 0 for pictures drawn whole) and what it is for. Widgets reach a
    picture by its BinaryData symbol, never by name; this table is what tools/artwork draws
    and what the tests hold the compiled pictures to. Constant data, any thread. */
struct PictureSpec
{
    // Name of the file with its extension, held as a string literal with static storage, so
    // pointers handed out by find stay valid for the whole run. find compares it exactly with the
    // name it is given, and resourceName derives the BinaryData symbol from it by turning every
    // '.' into '_': "tab_selected.png" gives "tab_selected_png". Because of that mapping, two
    // names differing only by '.' against '_' would give the same symbol.
    const char* file;
    // Width in pixels. For a nine-slice entry it bounds the side insets: in every such entry, left
    // plus right stays below it, so a centre column remains. The tab pictures, 64 wide with all
    // (16), keep a 32-pixel centre column; the step bars, 44 wide with sides (16, 16, 0, 0), keep
    // 12. For the effect thumbnails only the ratio to the height matters, since their users scale
    // them.
    int width;
    // Height in pixels, bounding top plus bottom in the same way: cell_selected.png is 180 high
    // with all (32), leaving a 116-pixel centre row, and the vertical fader track, 64 high with
    // sides (0, 0, 16, 16), leaves 32. Pictures that look like pairs do not always share a size,
    // such as the two FairComp lamps at 192 and 193 rows, so each entry's numbers stand on their
    // own.
    int height;
    // Border widths in pixels that stay at their drawn size while the rest stretches, in the usual
    // nine-slice sense, plus a scale that every entry here sets to ResizableImage::defaultScale.
    // All four sides at 0 marks a picture drawn whole, which isNineSlice reports as false. Sides
    // may be zero singly: sides (64, 64, 64, 0) on the 256 by 128 popup header fixes its left,
    // right and top borders and leaves no bottom band, so the centre runs to the lower edge.
    ResizableImage::Insets insets;
    // Free-text description of where the picture is used, often with the face colour as an RGB
    // triple such as (177, 180, 181). None of the functions here read it, so editing it changes
    // nothing that find, resourceName or isNineSlice return.
    const char* role;
};

namespace PictureCatalogue
{
// Insets for a picture drawn whole: all four sides 0, which makes isNineSlice false, with the
// default scale so that it carries the same scale as what all and sides produce. Being a constexpr
// value rather than a function, it sits in the table initialiser by name, without a call.
constexpr ResizableImage::Insets whole { 0, 0, 0, 0, ResizableImage::defaultScale };
// Same inset on every side with the default scale; all (16) on a 128 by 128 button keeps 16-pixel
// borders and a 96 by 96 centre. Being constexpr, the calls in the table are evaluated at compile
// time. An argument of 0 would give the same values as whole, but no entry calls it that way.
// Nothing here checks that twice the inset fits inside the picture; that holds only through the
// numbers each entry is given.
constexpr ResizableImage::Insets all (int inset) { return { inset, inset, inset, inset, ResizableImage::defaultScale }; }
// Separate insets from arguments named l, r, t, b, passed in that order with the default scale. A
// zero leaves that side without a fixed band: the vertical fader track uses sides (0, 0, 16, 16),
// so only its top and bottom 16 rows stay fixed while its full width stretches. arp_tie_link.png,
// 32 by 95 with sides (12, 12, 32, 32), leaves an 8 by 31 centre. As with all, no check ties the
// arguments to the picture's size.
constexpr ResizableImage::Insets sides (int l, int r, int t, int b) { return { l, r, t, b, ResizableImage::defaultScale }; }

// clang-format off
inline constexpr PictureSpec pictures[] =
{
    // Buttons: transparent margins, face colour at the centre.
    { "button_standard_selected.png",          128, 128, all (16), "StandardButton on: white face" },
    { "button_standard_selected_pressed.png",  128, 128, all (16), "StandardButton on, held: white face" },
    { "button_standard_unselected.png",        128, 128, all (16), "StandardButton off: light grey face (177, 180, 181)" },
    { "button_standard_unselected_pressed.png",128, 128, all (16), "StandardButton off, held: grey face (127, 129, 130)" },
    { "button_blue_selected.png",              128, 128, all (16), "StandardBlueButton on: cyan face (78, 255, 255)" },
    { "button_blue_selected_pressed.png",      128, 128, all (16), "StandardBlueButton on, held: face (57, 240, 255)" },
    { "button_blue_unselected.png",            128, 128, all (16), "StandardBlueButton off: steel blue face (57, 153, 185)" },
    { "button_blue_unselected_pressed.png",    128, 128, all (16), "StandardBlueButton off, held: face (42, 111, 134)" },
    { "tab_selected.png",                       64, 176, all (16), "tab of the tab bar, shown: dark face, amber rim" },
    { "tab_selected_pressed.png",               64, 176, all (16), "tab, shown and held: dark face, near-black rim" },
    { "tab_unselected.png",                     64, 176, all (16), "tab, not shown: dark face, grey top edge" },
    { "tab_unselected_pressed.png",             64, 176, all (16), "tab, not shown, held: dark face, near-black rim" },

    // Lamps: LEDComponent, LEDButton, TitledIndicatorButton, the status bar's voices.
    { "lamp_on.png",                            72,  72, whole, "lamp lit: amber, centre (196, 102, 10)" },
    { "lamp_off.png",                           72,  72, whole, "lamp dark: centre (74, 42, 11)" },

    // Faders.
    { "fader_track_vertical.png",               32,  64, sides (0, 0, 16, 16), "OverviewFader track, vertical" },
    { "fader_track_horizontal.png",             64,  32, sides (16, 16, 0, 0), "OverviewFader track, horizontal" },
    { "fader_cap_vertical.png",                192,  90, whole, "OverviewFader cap, vertical" },
    { "fader_cap_vertical_pressed.png",        192,  90, whole, "OverviewFader cap, vertical, held" },
    { "fader_cap_horizontal.png",               48, 118, whole, "OverviewFader cap, horizontal" },
    { "fader_cap_horizontal_pressed.png",       48, 118, whole, "OverviewFader cap, horizontal, held" },

    // Read-outs, headers and cells.
    { "readout.png",                            72,  96, all (16), "dark read-out behind fader values and ValueBox" },
    { "section_header.png",                     64,  64, all (16), "SectionHeaderLabel and list header: dark grey (26, 26, 26)" },
    { "cell_selected.png",                      80, 180, all (32), "preset and list cell, selected: brown face (60, 44, 16), pale yellow rim" },
    { "cell_unselected.png",                    80, 180, all (32), "preset and list cell: dark grey face (34, 34, 36), grey top edge (108, 110, 112)" },

    // The firmware update dialog.
    { "dialog_frame.png",                       80,  80, all (20), "modal dialog frame: dark body, amber rim" },
    { "dialog_title.png",                       64,  64, all (4),  "modal dialog title plate: dark grey" },
    { "notes_panel.png",                        64,  64, all (16), "recessed dark panel behind release notes" },

    // Drop-down boxes and their popup.
    { "popup_header.png",                      256, 128, sides (64, 64, 64, 0), "drop-down popup header: rounded top, orange frame" },
    { "popup_footer.png",                      256, 128, sides (64, 64, 0, 64), "drop-down popup footer: rounded bottom, orange frame" },
    { "popup_frame.png",                       256, 128, sides (64, 64, 0, 0),  "drop-down popup body: orange side bars" },
    { "popup_row_selected.png",                256, 128, sides (64, 64, 0, 0),  "drop-down popup row, selected: light grey, orange side bars" },
    { "popup_row_unselected.png",              256, 128, sides (64, 64, 0, 0),  "drop-down popup row: dark, orange side bars" },
    { "dropdown_title_frame.png",              256, 128, sides (64, 64, 64, 0), "StandardDropDownBox title: dark, rounded top, white outline" },
    { "dropdown_value_frame.png",              256, 128, sides (64, 64, 0, 64), "StandardDropDownBox value: light grey, rounded bottom, white outline" },

    // Window, status bar and overview.
    { "side_strip.png",                         84, 2896, whole, "side strips of the window and the zoomed section holder" },
    { "background_tile.png",                    64,  64, whole, "background tile of the status bar and the pages" },
    { "status_name_background.png",            192, 192, all (32), "status bar: frame behind program number and name" },
    { "status_voices_background.png",           92, 164, all (40), "status bar: plate behind the voice lamps" },
    { "logo_sorvanta12.png",                   980, 128, whole, "word mark Sorvanta12 (also shown with no model)" },
    { "logo_sorvanta12d.png",                 1087,  90, whole, "word mark Sorvanta12D" },
    { "logo_sorvanta6.png",                    853,  90, whole, "word mark Sorvanta6" },
    { "holder_frame.png",                       64,  64, all (16), "frame around a zoomed overview section" },
    { "icon_settings.png",                     145, 145, whole, "settings icon on a StandardButton" },

    // Arpeggiator page.
    { "arp_background.png",                     48, 1280, sides (16, 16, 0, 16), "arpeggiator step display, levels 1 and 2" },
    { "arp_background_small.png",               48,  48, all (4), "arpeggiator step display, level 0" },
    { "arp_tie_link.png",                       32,  95, sides (12, 12, 32, 32), "link between two tied steps" },
    { "arp_tie_selected.png",                  288, 192, all (32), "tie button, tied" },
    { "arp_tie_selected_pressed.png",          288, 192, all (32), "tie button, tied, held" },
    { "arp_tie_unselected.png",                288, 192, all (32), "tie button, not tied" },
    { "arp_tie_unselected_pressed.png",        288, 192, all (32), "tie button, not tied, held" },

    // Step bars of the arpeggiator and control-sequencer displays: orange for odd steps,
    // yellow for even ones; flat squares stand in for them at level of detail 0.
    { "step_bar_orange_top.png",                44,  12, sides (16, 16, 0, 0), "step bar, orange: top cap" },
    { "step_bar_orange_middle.png",             44, 992, sides (16, 16, 0, 0), "step bar, orange: body" },
    { "step_bar_orange_bottom.png",             44,  12, sides (16, 16, 0, 0), "step bar, orange: bottom cap" },
    { "step_bar_yellow_top.png",                44,  12, sides (16, 16, 0, 0), "step bar, yellow: top cap" },
    { "step_bar_yellow_middle.png",             44, 992, sides (16, 16, 0, 0), "step bar, yellow: body" },
    { "step_bar_yellow_bottom.png",             44,  12, sides (16, 16, 0, 0), "step bar, yellow: bottom cap" },
    { "step_flat_grey.png",                     16,  16, whole, "compact step bar, odd steps: mid grey (128, 128, 128)" },
    { "step_flat_white.png",                    16,  16, whole, "compact step bar, even steps: white" },

    // Preset lists: bank rows and preset rows (the list frame is arp_background.png).
    { "icon_instrument.png",                   288, 192, whole, "bank list: flash bank marker, a keyboard instrument" },
    { "icon_bank_new.png",                     288, 192, whole, "preset manager: New Bank, a stack of cards and a plus" },
    { "icon_bank_duplicate.png",               288, 192, whole, "preset manager: Duplicate Bank, two stacks of cards" },
    { "icon_bank_delete.png",                  288, 192, whole, "preset manager: Delete Bank, a stack of cards and a red cross" },
    { "icon_bank_copy_right.png",              288, 192, whole, "preset manager: bank Copy to Right, a stack sent right" },
    { "icon_bank_copy_left.png",               288, 192, whole, "preset manager: bank Copy to Left, a stack sent left" },
    { "icon_preset_save.png",                  288, 192, whole, "preset manager: Save Preset, an arrow into a sheet" },
    { "icon_preset_load.png",                  288, 192, whole, "preset manager: Load Preset, an arrow out of a sheet" },
    { "icon_preset_reset.png",                 288, 192, whole, "preset manager: Reset Preset, a sheet and a turning arrow" },
    { "icon_preset_copy_right.png",            288, 192, whole, "preset manager: preset Copy to Right, a sheet sent right" },
    { "icon_preset_copy_left.png",             288, 192, whole, "preset manager: preset Copy to Left, a sheet sent left" },
    { "favourite_on.png",                      145, 145, whole, "preset list: favourite marker on, a white smiley face" },
    { "favourite_off.png",                     136, 136, whole, "preset list: favourite marker off, the same face in grey" },
    { "list_separator.png",                      8, 144, whole, "preset list: separator between the columns of a row" },

    // Preset blender page: the blend pad's quadrants, nub, frame and corner labels.
    { "blend_quadrant_1.png",                 1080, 1080, whole, "blend pad, corner 1 (top left): large 1 over bands centred on the pad" },
    { "blend_quadrant_2.png",                 1080, 1080, whole, "blend pad, corner 2 (top right): large 2 over bands centred on the pad" },
    { "blend_quadrant_3.png",                 1080, 1080, whole, "blend pad, corner 3 (bottom left): large 3 over bands centred on the pad" },
    { "blend_quadrant_4.png",                 1080, 1080, whole, "blend pad, corner 4 (bottom right): large 4 over bands centred on the pad" },
    { "blend_nub.png",                         208,  208, whole, "blend pad nub: a light ring" },
    { "blend_pad_frame.png",                   192,  192, sides (40, 40, 56, 40), "blend pad frame: dark plate, grey rim" },
    { "blend_label.png",                       448,  208, all (16), "blend pad corner label: dark recess, grey rim" },

    // Envelope graph.
    { "envelope_curve_handle.png",             120, 120, whole, "envelope curve handle: grey disc, white rim" },
    { "envelope_point_handle.png",              70,  70, whole, "envelope stage point: grey rounded square, white border" },
    { "envelope_background.png",                64,  64, sides (8, 8, 0, 8), "envelope graph background: near-black fine pattern" },

    // Voice sections and their selectors.
    { "section_tile.png",                       64,  64, whole, "voice section background tile at level 0: brushed grey" },
    { "section_frame.png",                      64,  64, all (8), "voice section frame at level 0: dark rim, no centre" },
    { "option_lit.png",                         32,  56, all (8), "selector option lamp, lit: orange face" },
    { "option_dark.png",                        32,  56, all (8), "selector option lamp, dark: grey face" },
    { "selector_screen.png",                    96,  96, all (8), "selector screen and envelope read-out: dark display face" },
    { "icon_sawtooth.png",                     240, 240, whole, "sawtooth wave icon: white strokes" },
    { "icon_square.png",                       240, 240, whole, "square wave icon: white strokes" },
    { "lfo_display_background.png",             64,  64, whole, "LFO display background tile: dark screen, dot raster" },

    // Effect thumbnails, one per type 1 to 35: the picker tiles and the slot items scale them,
    // so only their aspect ratio matters.
    { "effect_thumbnail_01.png",          300,  83, whole, "effect thumbnail: Hall Reverb" },
    { "effect_thumbnail_02.png",          300,  83, whole, "effect thumbnail: Plate Reverb" },
    { "effect_thumbnail_03.png",          300,  83, whole, "effect thumbnail: Rich Plate" },
    { "effect_thumbnail_04.png",          300,  83, whole, "effect thumbnail: Ambience" },
    { "effect_thumbnail_05.png",          300,  83, whole, "effect thumbnail: Gated Reverb" },
    { "effect_thumbnail_06.png",          300,  83, whole, "effect thumbnail: Reverse Reverb" },
    { "effect_thumbnail_07.png",          300,  52, whole, "effect thumbnail: Rack Amp" },
    { "effect_thumbnail_08.png",          300,  83, whole, "effect thumbnail: Mood Filter" },
    { "effect_thumbnail_09.png",          300,  83, whole, "effect thumbnail: Phaser" },
    { "effect_thumbnail_10.png",          300,  83, whole, "effect thumbnail: Chorus" },
    { "effect_thumbnail_11.png",          300,  83, whole, "effect thumbnail: Flanger" },
    { "effect_thumbnail_12.png",          300,  83, whole, "effect thumbnail: ModDlyRev" },
    { "effect_thumbnail_13.png",          300,  83, whole, "effect thumbnail: Delay" },
    { "effect_thumbnail_14.png",          300,  83, whole, "effect thumbnail: 3Tap Delay" },
    { "effect_thumbnail_15.png",          300,  83, whole, "effect thumbnail: 4Tap Delay" },
    { "effect_thumbnail_16.png",          300,  83, whole, "effect thumbnail: RotarySpeaker" },
    { "effect_thumbnail_17.png",          301,  53, whole, "effect thumbnail: Chorus-D" },
    { "effect_thumbnail_18.png",          300,  52, whole, "effect thumbnail: Enhancer" },
    { "effect_thumbnail_19.png",          300,  52, whole, "effect thumbnail: Carvex" },
    { "effect_thumbnail_20.png",          462, 128, whole, "effect thumbnail: AutoPan/Trem" },
    { "effect_thumbnail_21.png",          300,  53, whole, "effect thumbnail: T-RayDelay" },
    { "effect_thumbnail_22.png",          300,  53, whole, "effect thumbnail: YX-VornVerb" },
    { "effect_thumbnail_23.png",          300,  83, whole, "effect thumbnail: FlangerRev" },
    { "effect_thumbnail_24.png",          300,  83, whole, "effect thumbnail: ChorusRev" },
    { "effect_thumbnail_25.png",          300,  83, whole, "effect thumbnail: DelayRev" },
    { "effect_thumbnail_26.png",          300,  83, whole, "effect thumbnail: ChamberRev" },
    { "effect_thumbnail_27.png",          300,  83, whole, "effect thumbnail: RoomRev" },
    { "effect_thumbnail_28.png",          300,  83, whole, "effect thumbnail: VintageRoom" },
    { "effect_thumbnail_29.png",          300,  83, whole, "effect thumbnail: DualPitch" },
    { "effect_thumbnail_30.png",          300,  83, whole, "effect thumbnail: VelorEQ" },
    { "effect_thumbnail_31.png",          300,  83, whole, "effect thumbnail: FairComp" },
    { "effect_thumbnail_32.png",          300,  83, whole, "effect thumbnail: MBDistortion" },
    { "effect_thumbnail_33.png",          316,  55, whole, "effect thumbnail: NoiseGate" },
    { "effect_thumbnail_34.png",          299,  83, whole, "effect thumbnail: DecimatorDelay" },
    { "effect_thumbnail_35.png",          300,  83, whole, "effect thumbnail: VintagePitchShift" },

    // Effect picker and routing selector.
    { "effect_picker_background.png",           64,  64, sides (8, 8, 0, 8), "effect picker background: dark face, grey sides and bottom" },
    { "effect_selected_frame.png",              64,  64, all (16), "frame of the selected picker tile and slot item: amber rim" },
    { "effect_routing_frame.png",               32,  32, all (4), "frame of the routing selector: grey rim" },
    { "effect_routing_01.png",            494, 368, whole, "routing 1: the four numbered slot boxes" },
    { "effect_routing_02.png",            494, 368, whole, "routing 2: the four numbered slot boxes" },
    { "effect_routing_03.png",            494, 368, whole, "routing 3: the four numbered slot boxes" },
    { "effect_routing_04.png",            494, 368, whole, "routing 4: the four numbered slot boxes" },
    { "effect_routing_05.png",            494, 368, whole, "routing 5: the four numbered slot boxes" },
    { "effect_routing_06.png",            494, 368, whole, "routing 6: the four numbered slot boxes" },
    { "effect_routing_07.png",            494, 368, whole, "routing 7: the four numbered slot boxes" },
    { "effect_routing_08.png",            494, 368, whole, "routing 8: the four numbered slot boxes" },
    { "effect_routing_09.png",            494, 368, whole, "routing 9: the four numbered slot boxes" },
    { "effect_routing_10.png",            494, 368, whole, "routing 10: the four numbered slot boxes" },

    // Effect panels: backgrounds drawn from the panels' layout table at twice the layout size,
    // and the parts the panels put on top.
    { "effect_panel_hall_1.png",         2001, 555, whole, "Hall Reverb panel, page 1" },
    { "effect_panel_hall_2.png",         2001, 555, whole, "Hall Reverb panel, page 2" },
    { "effect_panel_rich_plate_1.png",   2001, 555, whole, "Rich Plate panel, page 1" },
    { "effect_panel_rich_plate_2.png",   2001, 555, whole, "Rich Plate panel, page 2" },
    { "effect_panel_ambience_1.png",     2001, 555, whole, "Ambience panel, page 1" },
    { "effect_panel_ambience_2.png",     2001, 555, whole, "Ambience panel, page 2" },
    { "effect_panel_chamber_1.png",      2001, 555, whole, "ChamberRev panel, page 1" },
    { "effect_panel_chamber_2.png",      2001, 555, whole, "ChamberRev panel, page 2" },
    { "effect_panel_room_1.png",         2001, 555, whole, "RoomRev panel, page 1" },
    { "effect_panel_room_2.png",         2001, 555, whole, "RoomRev panel, page 2" },
    { "effect_panel_vintage_room.png",   2001, 555, whole, "VintageRoom panel: eleven readout windows, knob well, freeze switch" },
    { "effect_fader_cap.png",             164,  83, whole, "effect fader cap: white index line" },
    { "effect_fader_cap_red.png",         164,  84, whole, "effect fader cap of the red-lettered reverbs: red index line" },
    { "effect_room_pointer.png",          150, 150, whole, "VintageRoom knob with its pointer" },
    { "effect_room_freeze_off.png",       243,  83, whole, "VintageRoom freeze switch, off" },
    { "effect_room_freeze_on.png",        243,  83, whole, "VintageRoom freeze switch, lit" },
    { "effect_digit_0.png",                14,  23, whole, "seven-segment digit 0" },
    { "effect_digit_1.png",                14,  23, whole, "seven-segment digit 1" },
    { "effect_digit_2.png",                14,  23, whole, "seven-segment digit 2" },
    { "effect_digit_3.png",                14,  23, whole, "seven-segment digit 3" },
    { "effect_digit_4.png",                14,  23, whole, "seven-segment digit 4" },
    { "effect_digit_5.png",                14,  23, whole, "seven-segment digit 5" },
    { "effect_digit_6.png",                14,  23, whole, "seven-segment digit 6" },
    { "effect_digit_7.png",                14,  23, whole, "seven-segment digit 7" },
    { "effect_digit_8.png",                14,  23, whole, "seven-segment digit 8" },
    { "effect_digit_9.png",                14,  23, whole, "seven-segment digit 9" },
    { "effect_digit_minus.png",            14,  23, whole, "seven-segment minus sign" },
    { "effect_digit_unlit.png",            14,  23, whole, "seven-segment digit, no segment lit" },
    { "effect_digit_point.png",             5,   5, whole, "readout decimal point" },
    // The delay, modulation-delay reverb and rotary panels and their parts.
    { "effect_panel_delay.png",            2001, 555, whole, "Delay panel: twelve knob wells and the feed-mode window" },
    { "effect_panel_3tap_delay.png",       2001, 555, whole, "3Tap Delay panel: eleven captioned knob wells and the X-Feed switch frame" },
    { "effect_panel_4tap_delay.png",       2001, 555, whole, "4Tap Delay panel: eleven captioned knob wells and the X-Feed switch frame" },
    { "effect_panel_mod_delay_reverb.png", 2001, 555, whole, "ModDlyRev panel: twelve captioned knob wells and the display window" },
    { "effect_panel_plate.png",            2001, 555, whole, "Plate Reverb panel: twelve captioned knob wells" },
    { "effect_panel_mb_distortion.png",    2001, 555, whole, "MBDistortion panel: twelve captioned knob wells" },
    { "effect_panel_velor_eq.png",         2001, 555, whole, "VelorEQ panel: ten captioned knob wells" },
    { "effect_panel_enhancer.png",         2002, 348, whole, "Enhancer panel: eight captioned knob wells, the label strip and the Solo switch frame" },
    { "effect_panel_carvex.png",           2001, 348, whole, "Carvex panel: five captioned knob wells and three switch frames" },
    { "effect_delay_pointer.png",            91,  91, whole, "Delay knob with its pointer" },
    { "effect_delay_mode_stereo.png",       332, 232, whole, "Delay feed-mode diagram: stereo feed" },
    { "effect_delay_mode_cross.png",        332, 232, whole, "Delay feed-mode diagram: cross feed" },
    { "effect_delay_mode_mono.png",         332, 232, whole, "Delay feed-mode diagram: mono feed" },
    { "effect_delay_mode_pingpong.png",     332, 232, whole, "Delay feed-mode diagram: ping-pong" },
    { "effect_3tap_knob.png",                87,  88, whole, "3Tap Delay knob body" },
    { "effect_3tap_pointer.png",             87,  88, whole, "3Tap Delay knob pointer" },
    { "effect_3tap_xfeed_off.png",           76,  76, whole, "3Tap Delay X-Feed switch, off" },
    { "effect_3tap_xfeed_on.png",            76,  76, whole, "3Tap Delay X-Feed switch, lit" },
    { "effect_4tap_knob.png",               104, 104, whole, "4Tap Delay knob body" },
    { "effect_4tap_pointer.png",            104, 104, whole, "4Tap Delay knob pointer" },
    { "effect_4tap_xfeed_off.png",           52,  52, whole, "4Tap Delay X-Feed switch, off" },
    { "effect_4tap_xfeed_on.png",            52,  52, whole, "4Tap Delay X-Feed switch, lit" },
    { "effect_moddly_knob.png",             134, 134, whole, "ModDlyRev knob body" },
    { "effect_moddly_pointer.png",          134, 134, whole, "ModDlyRev knob pointer" },
    { "effect_plate_pointer.png",            86,  87, whole, "Plate Reverb knob with its pointer" },
    { "effect_mb_distortion_pointer.png",    92,  92, whole, "MBDistortion knob with its pointer" },
    { "effect_velor_eq_pointer.png",         92,  92, whole, "VelorEQ knob with its pointer" },
    { "effect_enhancer_knob.png",           101, 100, whole, "Enhancer knob body" },
    { "effect_enhancer_pointer.png",        101, 100, whole, "Enhancer knob pointer" },
    { "effect_enhancer_solo_off.png",       123, 128, whole, "Enhancer Solo switch, off" },
    { "effect_enhancer_solo_on.png",        123, 128, whole, "Enhancer Solo switch, lit" },
    { "effect_carvex_pointer.png",          116, 116, whole, "Carvex knob with its pointer" },
    { "effect_carvex_power_off.png",         50,  50, whole, "Carvex power switch, off" },
    { "effect_carvex_power_on.png",          50,  50, whole, "Carvex power switch, lit" },
    { "effect_carvex_mode_off.png",          50,  50, whole, "Carvex mode switch, off" },
    { "effect_carvex_mode_on.png",           50,  50, whole, "Carvex mode switch, lit" },

    // Effect panels with switch buttons, the compressor, the noise gate and the decimator delay.
    { "effect_panel_dimensional_chorus.png",   2048, 350, whole, "Chorus-D panel: switch frames, mix knob well" },
    { "effect_panel_rotary_speaker.png",       2002, 555, whole, "RotarySpeaker panel: six knob wells, speed switch and motor frames" },
    { "effect_panel_rack_amp.png",             2002, 348, whole, "Rack Amp panel: eight knob wells, cabinet frame" },
    { "effect_panel_mood_filter.png",          2001, 555, whole, "Mood Filter panel: eleven knob wells, poles frame" },
    { "effect_panel_fair_comp.png",            2001, 555, whole, "FairComp panel: eleven knob wells, mode selector frame" },
    { "effect_panel_noise_gate.png",           2002, 350, whole, "NoiseGate panel: seven knob wells, power frame" },
    { "effect_panel_decimator_delay.png",      2000, 558, whole, "DecimatorDelay panel: eleven knob wells, decimate frame" },
    { "effect_chorus_power_on.png",              88,  70, whole, "Chorus-D power switch, on picture (shown while off: the switch is inverted)" },
    { "effect_chorus_power_off.png",             88,  70, whole, "Chorus-D power switch, off picture (shown while on): lit" },
    { "effect_chorus_mode_on.png",               88,  70, whole, "Chorus-D mode switch, on" },
    { "effect_chorus_mode_off.png",              88,  70, whole, "Chorus-D mode switch, off" },
    { "effect_chorus_stereo_on.png",             88,  70, whole, "Chorus-D stereo switch, on" },
    { "effect_chorus_stereo_off.png",            88,  70, whole, "Chorus-D stereo switch, off" },
    { "effect_chorus_lamp_on.png",               40,  40, whole, "Chorus-D power lamp, on picture (shown while off): dark" },
    { "effect_chorus_lamp_off.png",              40,  40, whole, "Chorus-D power lamp, off picture (shown while on): lit" },
    { "effect_chorus_pointer.png",              250, 250, whole, "Chorus-D mix knob with its pointer" },
    { "effect_speaker_knob.png",                160, 160, whole, "RotarySpeaker knob body" },
    { "effect_speaker_pointer.png",             160, 160, whole, "RotarySpeaker knob pointer, transparent around it" },
    { "effect_speaker_motor_on.png",             22,  22, whole, "RotarySpeaker motor button, lit" },
    { "effect_speaker_motor_off.png",            44,  44, whole, "RotarySpeaker motor button, dark" },
    { "effect_speaker_speed_slow.png",          294,  76, whole, "RotarySpeaker speed switch, slow segment lit" },
    { "effect_speaker_speed_fast.png",          294,  76, whole, "RotarySpeaker speed switch, fast segment lit" },
    { "effect_amp_pointer.png",                  91,  91, whole, "Rack Amp knob with its pointer" },
    { "effect_amp_cabinet_on.png",               54,  55, whole, "Rack Amp cabinet button, lit (no off picture)" },
    { "effect_filter_pointer.png",              107, 107, whole, "Mood Filter knob with its pointer" },
    { "effect_filter_poles_on.png",             213,  39, whole, "Mood Filter poles button, 4 poles lit" },
    { "effect_filter_poles_off.png",            213,  39, whole, "Mood Filter poles button, 2 poles lit" },
    { "effect_comp_pointer.png",                135, 135, whole, "FairComp knob with its pointer" },
    { "effect_comp_lamp_off.png",                96, 192, whole, "FairComp mode lamp, dark; glass in the top 130 rows" },
    { "effect_comp_lamp_on.png",                 96, 193, whole, "FairComp mode lamp, lit; glass in the top 130 rows" },
    { "effect_gate_pointer.png",                 96,  96, whole, "NoiseGate knob with its pointer" },
    { "effect_gate_power_on.png",               100,  72, whole, "NoiseGate power button, lit" },
    { "effect_gate_power_off.png",              100,  72, whole, "NoiseGate power button, dark" },
    { "effect_decimator_pointer.png",            92,  92, whole, "DecimatorDelay knob with its pointer" },
    { "effect_decimator_on.png",                118,  61, whole, "DecimatorDelay decimate button, lit" },
    { "effect_decimator_off.png",               118,  61, whole, "DecimatorDelay decimate button, dark" },
    { "effect_decimator_lamp_right.png",         54,  54, whole, "DecimatorDelay lamp right of the button: decimation on" },
    { "effect_decimator_lamp_left.png",          54,  54, whole, "DecimatorDelay lamp left of the button: decimation off" },

    // Effect panels with rows of knobs: backgrounds drawn from the panel layout table, and
    // their knobs (a whole knob turned by its pointer, or a fixed body under a pointer).
    { "effect_panel_chorus_reverb.png",   2001, 555, whole, "ChorusRev panel: chorus and reverb knob rows" },
    { "effect_panel_flanger_reverb.png",  2001, 555, whole, "FlangerRev panel: flanger and reverb knob rows" },
    { "effect_panel_delay_reverb.png",    2001, 555, whole, "DelayRev panel: delay and reverb knob rows" },
    { "effect_panel_reverse_reverb.png",  2001, 555, whole, "Reverse Reverb panel: a knob row and Mix" },
    { "effect_panel_gated_reverb.png",    2001, 555, whole, "Gated Reverb panel: a knob row and Mix" },
    { "effect_panel_stereo_tremolo.png",  2002, 555, whole, "AutoPan/Trem panel: two rows of small knobs" },
    { "effect_panel_stereo_phaser.png",   2001, 555, whole, "Phaser panel: two rows of small knobs" },
    { "effect_panel_stereo_chorus.png",   2001, 555, whole, "Chorus panel: two rows of small knobs" },
    { "effect_panel_stereo_flanger.png",  2001, 555, whole, "Flanger panel: two rows of small knobs" },
    { "effect_panel_dual_pitch.png",      2001, 555, whole, "DualPitch panel: a row per voice, HiCut and Mix" },
    { "effect_panel_vintage_pitch.png",   2000, 558, whole, "VintagePitchShift panel: a row per voice, HiCut and Mix" },
    { "effect_panel_t_ray_delay.png",     2002, 350, whole, "T-RayDelay panel: five knobs on a light face" },
    { "effect_panel_yx_vorn_verb.png",    2002, 350, whole, "YX-VornVerb panel: preset knob and four knobs on a light face" },
    { "effect_knob_chorus_reverb.png",      90,  90, whole, "ChorusRev knob with its pointer" },
    { "effect_knob_flanger_reverb.png",     90,  90, whole, "FlangerRev knob with its pointer" },
    { "effect_knob_delay_reverb.png",       90,  90, whole, "DelayRev knob with its pointer" },
    { "effect_knob_reverse_reverb.png",    102, 102, whole, "Reverse Reverb knob with its pointer" },
    { "effect_knob_gated_reverb.png",      102, 102, whole, "Gated Reverb knob with its pointer" },
    { "effect_knob_tremolo_body.png",       89,  89, whole, "AutoPan/Trem knob body" },
    { "effect_knob_tremolo_pointer.png",    89,  89, whole, "AutoPan/Trem knob pointer" },
    { "effect_knob_phaser_body.png",        89,  89, whole, "Phaser knob body" },
    { "effect_knob_phaser_pointer.png",     89,  89, whole, "Phaser knob pointer" },
    { "effect_knob_chorus_body.png",        89,  89, whole, "Chorus knob body" },
    { "effect_knob_chorus_pointer.png",     89,  89, whole, "Chorus knob pointer" },
    { "effect_knob_flanger_body.png",       89,  89, whole, "Flanger knob body" },
    { "effect_knob_flanger_pointer.png",    89,  89, whole, "Flanger knob pointer" },
    { "effect_knob_dual_pitch.png",        112, 112, whole, "DualPitch knob with its pointer" },
    { "effect_knob_vintage_pitch.png",      94,  95, whole, "VintagePitchShift knob with its pointer" },
    { "effect_knob_t_ray.png",             180, 180, whole, "T-RayDelay knob with its pointer" },
    { "effect_knob_vorn_large_body.png",   204, 204, whole, "YX-VornVerb preset knob body" },
    { "effect_knob_vorn_large_pointer.png", 204, 204, whole, "YX-VornVerb preset knob pointer" },
    { "effect_knob_vorn_small_body.png",   172, 172, whole, "YX-VornVerb knob body" },
    { "effect_knob_vorn_small_pointer.png", 172, 172, whole, "YX-VornVerb knob pointer" },

    // Effects page slot items and the overview footer's effects summary (the footer's
    // readouts show the same background and segment pictures).
    { "effect_slot_frame.png",                  32,  32, all (8), "frame of an unselected slot item: grey rim" },
    { "footer_effects_background.png",          64,  64, all (16), "footer effects list and routing: dark recess, grey rim" },
    { "footer_segment_selected.png",            64,  64, all (16), "footer mode selector, selected segment: amber face" },
    { "footer_segment_unselected.png",          64,  64, all (16), "footer mode selector, other segments: dark face, grey rim" },
    { "footer_frame.png",                       32, 384, sides (12, 12, 16, 16), "overview footer frame: dark face, grey rim" },
    { "footer_separator.png",                    8,   8, whole, "groove between the overview footer's summaries" },
    { "footer_texture.png",                     16,  16, whole, "overview footer texture, tiled at a quarter size" },
    { "footer_mix_fill.png",                    32,  32, all (4), "footer mix bar fill: amber, darker rim" },
};
// clang-format on

inline constexpr int count = static_cast<int> (sizeof (pictures) / sizeof (pictures[0]));

/** The entry for a file name, or null. */
inline const PictureSpec* find (juce::StringRef file)
{
    // Scans every entry in table order and returns the first whose file equals the argument; the
    // comparison is juce::String equality, which is case-sensitive, so "Lamp_on.png" does not find
    // "lamp_on.png". Both sides are turned into juce::String on each step, so a miss costs one
    // string construction and comparison per entry, count in all. The name must include its
    // extension: a BinaryData symbol such as "lamp_on_png" is a different string and does not
    // match.
    for (const auto& p : pictures)
        if (juce::String (p.file) == juce::String (file))
            return &p;
    // Reached when no entry matches, for example when given a BinaryData symbol instead of a file
    // name, so callers must test for null before reading the entry. A non-null result points into
    // the static table and is never freed.
    return nullptr;
}

/** The BinaryData symbol of a file, e.g. "lamp_on_png". */
inline juce::String resourceName (const PictureSpec& spec)
{
    // replaceCharacter swaps every '.', not just the one before the extension, so
    // "effect_thumbnail_01.png" gives "effect_thumbnail_01_png" and a name with two dots would
    // have both replaced. Other characters are kept as they are; every name in the table uses only
    // lower-case letters, digits and '_' before ".png", so the result differs from the file name
    // in that one character only.
    return juce::String (spec.file).replaceCharacter ('.', '_');
}

// Decides from the four side insets alone; the scale field is not read, so two entries differing
// only in scale would agree here. Every entry built with all has a non-zero argument and every
// sides call has at least one non-zero argument, so in this table whole is the only value that
// gives false.
inline bool isNineSlice (const PictureSpec& spec)
{
    // True as soon as any one side differs from 0: sides (0, 0, 16, 16) on the vertical fader
    // track gives true from its top inset alone, while whole gives false. Only equality with 0 is
    // tested, so a negative inset would also count as nine-slice; no entry in the table has one.
    return ! (spec.insets.left == 0 && spec.insets.right == 0 && spec.insets.top == 0 && spec.insets.bottom == 0);
}
} // namespace PictureCatalogue

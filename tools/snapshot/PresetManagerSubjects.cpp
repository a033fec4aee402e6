// Registers the preset manager page with the snapshot tool: "page/preset-manager" (a flash
// bank on the left and a bank file on the right, a preset selected in each, so every button
// is enabled) and "page/preset-manager-drop" (the same while files are dragged over it). The
// page is drawn over a bank folder of its own with two bank files; the rows are filled by
// hand, since nothing is connected while the tool draws.
#include "SnapshotSubjects.h"

#include <InMemoryMidiPorts.h>
#include <Models/LocalPresetBank.h>
#include <Models/NamesInText.h>
#include <Tabs/PresetManager/PresetBankTableViewComponent.h>
#include <Tabs/PresetManager/PresetManagerComponent.h>
#include <UI/KeyboardController_fallback.h>
#include <UI/MessageBoxes.h>
#include <Vesk12Synth.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace
{
/** HOME in a temporary folder and a synth model on ports that lead nowhere, for the
    length of one drawing. */
class ScopedWorld
{
public:
    ScopedWorld()
    {
        if (const char* current = std::getenv ("HOME"))
            previousHome = current;
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        Vesk12Synth::createInstance (std::make_shared<InMemoryMidiPorts>());
    }

    ~ScopedWorld()
    {
        Vesk12Synth::deleteInstance();
        if (previousHome)
            ::setenv ("HOME", previousHome->c_str(), 1);
        else
            ::unsetenv ("HOME");
        home.deleteRecursively();
    }

    void writeBank (const juce::String& name) const
    {
        std::array<part_t, kProgramsPerBank> programs {};
        const auto image = LocalPresetBank::bankFileImage (programs);
        LocalPresetBank::_localBankDirectory().getChildFile (name + ".syx").replaceWithData (image.getData(), image.getSize());
    }

private:
    juce::File home { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("sorvanta-snapshot-home", {}) };
    std::optional<std::string> previousHome;

    JUCE_DECLARE_NON_COPYABLE (ScopedWorld)
};

const char* const leftNames[] = { "Warm Pad", "Glass Bells", "Bass Drive", "Brass Stack", "Slow Strings", "Pluck Echo",
                                   "Init Program", "Wide Sync" };
const char* const rightNames[] = { "Live Intro", "Verse Keys", "Chorus Lead", "Bridge Pad", "Outro Swell", "Encore Brass",
                                   "Spare One", "Spare Two" };

void fill (PresetTableViewComponent& list, const char* const (&names)[8], bool favourites)
{
    for (std::uint64_t n = 0; n < 8; ++n)
    {
        if (auto* row = list.getRowComponent (n))
        {
            row->getNameLabel().setText (juce::String::fromUTF8 (names[n]), juce::dontSendNotification);
            row->setCategory ((std::uint8_t) ((n * 3 + 1) % 13));
            if (favourites)
                row->setFavourite (n % 3 == 0);
        }
    }
}

/** A bank name as long as a bank file's name may be. */
juce::String longestBankName()
{
    return LocalPresetBank::keptNamePart (juce::String::repeatedString ("Long name ", 32));
}

/** Names in scripts the bundled font lacks, drawn in an installed face that has them. */
const char* const otherScriptNames[] = { "日本語の音", "🎹 Keys", "Café Bells", "Ωmega Bass", "Спокойный пэд", "ピアノ",
                                         "Pads ✨ 夜のパッド", "Wide Sync" };
/** Names written right to left, in Hangul and in scripts shaped by HarfBuzz, drawn in
    reading order with their own glyphs. */
const char* const rightToLeftNames[] = { "क्षत्रिय", "العربية", "Hyperdimensionalsupersawpad", "Pads עברית 2", "한국어 Pad",
                                         "שלום עולם", "سلام (1)", "สวัสดี" };
const juce::String hebrewBank = juce::String::fromUTF8 ("עברית");
const juce::String japaneseBank = juce::String::fromUTF8 ("日本語バンク");
const juce::String keysBank = juce::String::fromUTF8 ("🎹 Keys");
const juce::String mixedBank = juce::String::fromUTF8 ("Pads ✨ 夜のパッド");

/** The question the page asks before a bank file is copied over a flash bank, drawn over
    the page on its dimmed backdrop as the page shows it. */
void paintCopyQuestion (juce::Graphics& g, juce::Component& page, juce::Rectangle<int> area, const juce::String& bankName,
                        bool overTheFile = false)
{
    const auto quoted = names_in_text::quoted (bankName);
    const auto message = overTheFile ? "Replace all " + juce::String (kProgramsPerBank) + " presets of " + quoted + " with those of 'Synth Bank B'?"
                                     : "Replace all " + juce::String (kProgramsPerBank) + " presets of 'Synth Bank A' on the instrument with those of "
                                           + quoted + "?";
    const auto box = MessageBoxes::make ("Copy bank", message, { "Replace", "Cancel" }, &page);
    Snapshot::paintBoxOver (*box, g, area);
}

/** The page over the area, Synth Bank C on the left and the bank file of this name on the right. */
void showBanks (PresetManagerComponent& page, juce::Rectangle<int> area, const std::string& rightBank)
{
    page.setBounds (area.withZeroOrigin());
    page.getBankList (PresetManagerComponent::leftSide).selectRow ({ 0, 2 }, true);
    page.getBankList (PresetManagerComponent::rightSide).selectBankNamed (rightBank, true);
}

void paintPage (juce::Graphics& g, juce::Rectangle<int> area, bool dragging, bool longName = false, bool otherScripts = false,
                bool copyQuestion = false, bool rightToLeft = false)
{
    ScopedWorld world;
    world.writeBank ("Live Set");
    world.writeBank ("Studio Sounds");
    if (longName)
    {
        world.writeBank (longestBankName());
        world.writeBank ("   "); // a name of blanks alone, shown quoted rather than as an empty row
    }
    if (otherScripts)
    {
        world.writeBank (japaneseBank);
        world.writeBank (japaneseBank + " 2");
        world.writeBank (keysBank);
        world.writeBank (mixedBank);
    }
    if (rightToLeft)
        for (auto* name : { "עברית", "العربية", "Pads עברית 2", "한국어 Pad", "שלום עולם", "בנק הצלילים שלום (2)", "क्षत्रिय नाद", "สวัสดี" })
            world.writeBank (juce::String::fromUTF8 (name));

    Snapshot::ScopedLookAndFeel lookAndFeel;
    {
        PresetManagerComponent page;
        showBanks (page, area, longName       ? longestBankName().toStdString()
                               : otherScripts ? japaneseBank.toStdString()
                               : rightToLeft  ? hebrewBank.toStdString()
                                              : std::string ("Live Set"));

        using Page = PresetManagerComponent;
        page.getPresetList (Page::leftSide).selectRow ({ 0, 1 }, true);
        page.getPresetList (Page::rightSide).selectRow ({ 0, 4 }, true);
        fill (page.getPresetList (Page::leftSide), leftNames, true);
        fill (page.getPresetList (Page::rightSide), otherScripts ? otherScriptNames : rightToLeft ? rightToLeftNames : rightNames, false);
        page.getCategoryBox (Page::leftSide).setValue (4, juce::dontSendNotification);
        page.getCategoryBox (Page::rightSide).setValue (7, juce::dontSendNotification);
        if (dragging)
            page.fileDragEnter ({}, 0, 0);

        Snapshot::paintComponent (page, g, area);
        if (copyQuestion)
            paintCopyQuestion (g, page, area, rightToLeft ? juce::String::fromUTF8 ("בנק הצלילים שלום (2)") : japaneseBank, rightToLeft);
    }
}

/** The page under a bank copy's progress window that tells what the copy waits for, as
    the window shows it once the wait has lasted a second. */
void paintCopyWaiting (juce::Graphics& g, juce::Rectangle<int> area)
{
    ScopedWorld world;
    world.writeBank ("Live Set");
    Snapshot::ScopedLookAndFeel lookAndFeel;
    PresetManagerComponent page;
    showBanks (page, area, "Live Set");
    Snapshot::paintComponent (page, g, area);

    double progress = 3.0 / 128.0;
    // Made as the page makes it; the wait is told by a new message, as the copy tells it.
    const auto box = MessageBoxes::make ("Copying bank", "Updating Bank", {}, &page);
    box->addProgressBarComponent (progress);
    box->setMessage ("Saving data\nWaiting for a change of C4 asked before this one to reach the instrument.");
    Snapshot::paintBoxOver (*box, g, area);
}

juce::String repeated (juce::juce_wchar c, int times = 1)
{
    return juce::String::repeatedString (juce::String::charToString (c), times);
}

/** Bank files whose names hold what could reach the words around them or draw nothing: an
    override, a paragraph separator before embeddings, a long Hebrew name, direction
    controls alone, marks alone, separators alone; long Latin names opened by a
    right-to-left embedding or isolate (cut, the ellipsis at their right); a Windows
    program's ellipsis (U+0085) inside a name and alone, and its apostrophe (U+0092). */
std::vector<juce::String> hostileBankNames()
{
    const juce::String longLatin = "The quick brown fox jumps over the lazy dog The quick brown fox jumps";
    return { repeated (0x202e) + "abc def",
             "a" + repeated (0x2029) + repeated (0x202b, 20) + "xyz",
             juce::String::repeatedString (juce::String::fromUTF8 ("שלום עולם "), 8).trimEnd(),
             repeated (0x202a, 5) + repeated (0x2067) + repeated (0x2069),
             repeated (0x301, 4),
             repeated (0x2029, 3),
             repeated (0x202b) + longLatin,
             repeated (0x2067) + longLatin,
             "Wait" + repeated (0x85) + " and see",
             repeated (0x85),
             "Rock" + repeated (0x92) + "n Roll" };
}

/** The page over bank files of hostile names, at the window's smallest size or any other,
    with the question asked before the chosen one is deleted over it (none for -1). */
void paintHostileNames (juce::Graphics& g, juce::Rectangle<int> area, int deleting, std::size_t selected = 2)
{
    ScopedWorld world;
    world.writeBank ("Live Set");
    const auto names = hostileBankNames();
    for (const auto& name : names)
        world.writeBank (name);

    Snapshot::ScopedLookAndFeel lookAndFeel;
    {
        PresetManagerComponent page;
        showBanks (page, area, names[selected].toStdString());
        Snapshot::paintComponent (page, g, area);
        if (deleting >= 0)
        {
            // As the page asks it.
            const auto box = MessageBoxes::make ("Delete bank",
                                                 "Delete the bank " + names_in_text::quoted (names[(std::size_t) deleting]) + "? Its file and all "
                                                     + juce::String (kProgramsPerBank) + " presets in it will be gone for good.",
                                                 { "Delete", "Cancel" }, &page);
            Snapshot::paintBoxOver (*box, g, area);
        }
    }
}

/** The page over bank files whose names read alike (a Latin-1 name, its UTF-8 twin, a
    twin in a sub-folder), each told apart in its row, with the one in the sub-folder
    selected on the left, the Latin-1 one on the right and, when asked, the question before it is deleted. */
void paintNamesReadAlike (juce::Graphics& g, juce::Rectangle<int> area, bool deleting)
{
    ScopedWorld world;
    world.writeBank ("Live Set");
    world.writeBank (juce::String::fromUTF8 ("Caf\xc3\xa9 Cr\xc3\xa8me"));
    const auto folder = LocalPresetBank::_localBankDirectory();
    folder.getChildFile ("Old").createDirectory();
    world.writeBank (juce::String::fromUTF8 ("Old/Caf\xc3\xa9 Cr\xc3\xa8me"));
    {
        // As an older system named it: one byte per letter.
        const auto image = LocalPresetBank::bankFileImage ({});
        std::ofstream out (folder.getFullPathName().toStdString() + "/Caf\xe9 Cr\xe8me.syx", std::ios::binary);
        out.write (static_cast<const char*> (image.getData()), (std::streamsize) image.getSize());
    }

    Snapshot::ScopedLookAndFeel lookAndFeel;
    PresetManagerComponent page;
    page.setBounds (area.withZeroOrigin());
    page.getBankList (PresetManagerComponent::leftSide).selectRow ({ 0, 10 }, true); // the one in the sub-folder
    auto& right = page.getBankList (PresetManagerComponent::rightSide);
    right.selectRow ({ 0, 9 }, true); // the second of the three, by the bytes of its name
    Snapshot::paintComponent (page, g, area);
    if (deleting)
    {
        // As the page asks it.
        const auto box = MessageBoxes::make ("Delete bank",
                                             "Delete the bank " + names_in_text::quoted (LocalPresetBank::nameTellingApart (*right.getSelectedBank()))
                                                 + "? Its file and all " + juce::String (kProgramsPerBank) + " presets in it will be gone for good.",
                                             { "Delete", "Cancel" }, &page);
        Snapshot::paintBoxOver (*box, g, area);
    }
}

/** The page at the window's smallest size under the delete question asked again, after
    another program rewrote the bank file while the first one was open. */
void paintDeleteAskedAgain (juce::Graphics& g, juce::Rectangle<int> area)
{
    ScopedWorld world;
    world.writeBank ("Live Set");
    world.writeBank ("Studio Sounds");

    Snapshot::ScopedLookAndFeel lookAndFeel;
    PresetManagerComponent page;
    showBanks (page, area, "Live Set");
    Snapshot::paintComponent (page, g, area);
    // As the page asks it.
    const auto box = MessageBoxes::make ("Delete bank",
                                         "Another program changed the bank file 'Live Set' since it was shown; the bank shows its presets "
                                         "as they stand now. Delete the bank 'Live Set'? Its file and all "
                                             + juce::String (kProgramsPerBank) + " presets in it will be gone for good.",
                                         { "Delete", "Cancel" }, &page);
    Snapshot::paintBoxOver (*box, g, area);
}

/** Bank rows named right to left and in other scripts, each shown as the list shows it
    (left) and with its name editor open on the name (right), the whole name selected as
    the editor opens, then with the caret after the name. */
void paintNameEditors (juce::Graphics& g, juce::Rectangle<int> area, const juce::StringArray& names)
{
    Snapshot::ScopedLookAndFeel lookAndFeel;
    Snapshot::fillWithTile (g, area);
    const int rowHeight = area.getHeight() / names.size();
    const int columnWidth = area.getWidth() / 3;
    for (int n = 0; n < names.size(); ++n)
    {
        const auto& name = names[n];
        for (int column = 0; column < 3; ++column)
        {
            // On a window of its own: an editor takes the keyboard focus as it opens.
            juce::Component window;
            window.setBounds (0, 0, columnWidth - 8, rowHeight);
            window.addToDesktop (0);
            window.setVisible (true);
            PresetBankTableViewComponent list;
            window.addAndMakeVisible (list);
            list.setBounds (0, 0, columnWidth - 8, rowHeight);
            list.setBanks ({ std::make_shared<LocalPresetBank> (juce::File ("/nowhere").getChildFile (name + ".syx")) });
            auto* row = dynamic_cast<PresetBankTableViewComponent::Row*> (list.getTable().getRow (0, 0).get());
            if (row == nullptr)
                continue;
            if (column > 0)
                row->showEditor();
            if (auto* editor = row->getCell().getCurrentTextEditor(); editor != nullptr && column == 2)
                editor->moveCaretToEnd (false);
            Snapshot::paintAt (list, g, { area.getX() + column * columnWidth, area.getY() + n * rowHeight, columnWidth - 8, rowHeight });
            if (column > 0)
                row->hideEditor (true);
            window.removeChildComponent (&list);
        }
    }
    KeyboardController_fallback::getInstance().beginEditing (nullptr, nullptr);
}

const bool PresetManagerSubjectsRegistered = [] {
    Snapshot::add ({ "page/preset-manager", "PresetManagerComponent: Synth Bank C on the left, a bank file on the right, a preset selected in each",
                     1000, 640, [] (juce::Graphics& g, juce::Rectangle<int> area) { paintPage (g, area, false); } });
    Snapshot::add ({ "page/preset-manager-long-name", "PresetManagerComponent with a bank file of the longest name on the right",
                     1000, 640, [] (juce::Graphics& g, juce::Rectangle<int> area) { paintPage (g, area, false, true); } });
    Snapshot::add ({ "page/preset-manager-scripts", "PresetManagerComponent with bank files and presets named in scripts the bundled font lacks",
                     1000, 640, [] (juce::Graphics& g, juce::Rectangle<int> area) { paintPage (g, area, false, false, true); } });
    Snapshot::add ({ "page/preset-manager-copy-question", "the question before a bank file named in Japanese is copied over a flash bank, over the page",
                     1000, 640, [] (juce::Graphics& g, juce::Rectangle<int> area) { paintPage (g, area, false, false, true, true); } });
    Snapshot::add ({ "page/preset-manager-copy-waiting", "a bank copy's progress window telling what the copy waits for, over the page",
                     1000, 640, paintCopyWaiting });
    Snapshot::add ({ "page/preset-manager-right-to-left", "PresetManagerComponent with bank files and presets named in Hebrew, Arabic and Korean",
                     1000, 640, [] (juce::Graphics& g, juce::Rectangle<int> area) { paintPage (g, area, false, false, false, false, true); } });
    Snapshot::add ({ "page/preset-manager-right-to-left-question", "the question before Synth Bank B is copied over a bank file named in Hebrew (its name parted across lines)",
                     1000, 640, [] (juce::Graphics& g, juce::Rectangle<int> area) { paintPage (g, area, false, false, false, true, true); } });
    Snapshot::add ({ "page/preset-manager-hostile-names", "PresetManagerComponent over bank files named with an override, a paragraph separator, a long Hebrew name, controls, marks or separators alone",
                     800, 500, [] (juce::Graphics& g, juce::Rectangle<int> area) { paintHostileNames (g, area, -1); } });
    Snapshot::add ({ "page/preset-manager-hostile-names-opened-right-to-left", "the same with a long Latin name opened by a right-to-left embedding selected on the right",
                     800, 500, [] (juce::Graphics& g, juce::Rectangle<int> area) { paintHostileNames (g, area, -1, 6); } });
    for (int n = 0; n < (int) hostileBankNames().size(); ++n)
        Snapshot::add ({ "page/preset-manager-hostile-question-" + std::to_string (n + 1),
                         "the question before the bank file of hostile name " + std::to_string (n + 1) + " is deleted, over the page",
                         800, 500, [n] (juce::Graphics& g, juce::Rectangle<int> area) { paintHostileNames (g, area, n); } });
    Snapshot::add ({ "page/preset-manager-names-read-alike", "bank files whose names read alike (Latin-1, UTF-8, in a sub-folder), each told apart in its row",
                     800, 500, [] (juce::Graphics& g, juce::Rectangle<int> area) { paintNamesReadAlike (g, area, false); } });
    Snapshot::add ({ "page/preset-manager-names-read-alike-question", "the question before the Latin-1 one of bank files whose names read alike is deleted, over the page",
                     800, 500, [] (juce::Graphics& g, juce::Rectangle<int> area) { paintNamesReadAlike (g, area, true); } });
    Snapshot::add ({ "page/preset-manager-delete-asked-again", "the delete question asked again after another program rewrote the bank file, over the page",
                     800, 500, paintDeleteAskedAgain });
    Snapshot::add ({ "bank-list/name-editors", "bank rows named right to left and in other scripts: as listed, with the name editor open, with the caret at the end",
                     900, 400, [] (juce::Graphics& g, juce::Rectangle<int> area) {
                         paintNameEditors (g, area, { juce::String::fromUTF8 ("שלום"), juce::String::fromUTF8 ("שלום Pad"),
                                                      juce::String::fromUTF8 ("العربية"), juce::String::fromUTF8 ("سلام Keys"),
                                                      juce::String::fromUTF8 ("Pads עברית 2"), juce::String::fromUTF8 ("שלום עולם"),
                                                      juce::String::fromUTF8 ("한국어 Pad"), juce::String::fromUTF8 ("日本語バンク") });
                     } });
    Snapshot::add ({ "bank-list/controls-and-joined-scripts",
                     "bank rows holding controls (a Windows apostrophe read as Latin-1, C0 and C1 controls), a flag with its tags, "
                     "Arabic after Hebrew, alef and lam under a left-to-right override, Hebrew points; as listed and in the name editor",
                     900, 400, [] (juce::Graphics& g, juce::Rectangle<int> area) {
                         const auto c = [] (juce::juce_wchar ch) { return juce::String::charToString (ch); };
                         paintNameEditors (g, area, { "Rock" + c (0x92) + "n Roll", "a" + c (0x01) + "b" + c (0x1b) + "c" + c (0x7f) + "d" + c (0x90) + "e",
                                                      juce::String::fromUTF8 ("\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xA5"
                                                                              "\xF3\xA0\x81\xAE\xF3\xA0\x81\xA7\xF3\xA0\x81\xBF England"),
                                                      juce::String::fromUTF8 ("\u05d0\u05d1\u05d2\u0639\u0631\u0628\u064a"), c (0x202d) + juce::String::fromUTF8 ("ال") + c (0x202c),
                                                      juce::String::fromUTF8 ("ال"), juce::String::fromUTF8 ("שָׁלוֹם") });
                     } });
    Snapshot::add ({ "page/preset-manager-drop", "PresetManagerComponent while bank files are dragged over it",
                     1000, 640, [] (juce::Graphics& g, juce::Rectangle<int> area) { paintPage (g, area, true); } });
    return true;
}();
} // namespace

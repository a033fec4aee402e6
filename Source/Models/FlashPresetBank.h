#pragma once

#include "PresetBank.h"

#include <memory>

class Vesk12Synth;

/** One of the instrument's eight flash banks, as far as the synth model has received
    it. Made by Vesk12Synth::getFlashPresetBank on first use and kept for the model's
    life. Message thread.

    Names, categories and programs are read and written through the synth model that
    made the bank; a save sends the modified programs one at a time. */
class FlashPresetBank : public PresetBank
{
public:
    /** The bank of this number of the synth model whose lifetime token is given (the
        model that makes it); reads and writes go to that model while it exists, and
        fail without one. */
    explicit FlashPresetBank (std::uint8_t bank, std::weak_ptr<Vesk12Synth*> owner = {});
    ~FlashPresetBank() override;

    /** The instrument's bank number, 0-7. */
    std::uint8_t getBankIndex() const noexcept { return bank; }

    /** Stores a program received from the instrument and tells the listeners; sends nothing. */
    void updatePresetData (std::uint8_t program, const part_t& data);

    /** Asks the instrument for the program through the synth model that owns the bank;
        the future fails when that model no longer exists. */
    std::future<const part_t&> getPresetData (std::uint8_t program) override;

    // What the bank's synth model offers of it; once that model is gone the futures fail.
    bool needsSync() const override;
    void markNeedsSync() override;
    /** Sends every modified program, in program order, one each flash-save interval,
        on the message thread; a program's flag is cleared once its dump has left and
        progress then hears program / 128. Fails, leaving the unsent programs marked,
        when a write cannot go out (Vesk12Synth::LinkDown while the link is down) or the
        model is gone. Message thread; returns at once. */
    std::future<void> save (ProgressCallback progress) override;
    /** "Synth Bank A" to "Synth Bank H". */
    std::string getName() const override;
    /** Flash banks keep their names: always throws std::logic_error. */
    void rename (std::string name) override;
    /** Fetches the program, renames it and writes it back; a fetch that fails is logged
        and told to the listeners (presetChangeFailed, then presetChanged). */
    void setPresetName (std::uint8_t program, std::string name) override;
    std::future<std::string> getPresetName (std::uint8_t program) override;
    std::future<unsigned char> getPresetCategory (std::uint8_t program) override;
    /** Fetches the program, changes its category and writes it back; a fetch that fails
        is logged and told to the listeners as for a rename. */
    void setPresetCategory (std::uint8_t program, std::uint8_t category) override;
    std::future<void> load (ProgressCallback progress) override;
    bool isLocal() const override { return false; }
    /** Stores the program, tells the listeners, writes it into the instrument and tells
        the listeners again, once the model holds its category. A write that cannot go
        out puts the program back as it was and is told (presetChangeFailed). */
    void setPresetData (std::uint8_t program, const part_t& data) override;
    /** setPresetData; the future fails with ChangeFailed when the program could not be
        sent (the link is down or drops, or the model is gone). */
    std::future<void> writePresetData (std::uint8_t program, const part_t& data) override;

protected:
    /** Every program the save left unsent goes back to what the bank held before the
        copy (unless the instrument sent a newer one meanwhile) and is no longer marked:
        the instrument never got it. */
    void revertUnsavedCopy (const Programs& before, const Programs& copied) override;

private:
    /** The model that made the bank, or null once it is gone. */
    Vesk12Synth* ownerModel() const;

    void saveFrom (std::size_t first, std::shared_ptr<const ProgressCallback> progress,
                   std::shared_ptr<std::promise<void>> done);

    /** Message thread: the program could not be sent; puts back what it was and tells so. */
    void failWrite (std::uint8_t program, const part_t& before, const part_t& written,
                    std::shared_ptr<std::promise<void>> done);

    template <typename Change>
    void changeProgram (std::uint8_t program, const char* caller, Change change);

    const std::uint8_t bank;
    const std::weak_ptr<Vesk12Synth*> owner;
    std::array<bool, kProgramsPerBank> modified {};
};

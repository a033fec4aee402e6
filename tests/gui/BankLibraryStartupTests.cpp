// A library of bank files at start-up: the bank folder is walked once for the main window
// and both pages that list banks, and showing those pages walks it no more.
#include "BindingAudit.h"
#include "WidgetTestSupport.h"
#include "core/BankTestSupport.h"

#include "MainWindow.h"
#include "RootComponent.h"
#include "Tabs/PresetBlender/PresetBlenderComponent.h"
#include "Tabs/PresetManager/PresetManagerComponent.h"
#include "UI/NavigationController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace bank_library_startup_tests
{
namespace
{
constexpr int kBankFiles = 40;

class BankLibraryWindow : public binding_audit::GlobalSynthFixture
{
protected:
    void SetUp() override
    {
        GlobalSynthFixture::SetUp();
        widget_testing::ignoreXErrorsAsAStandaloneApplicationDoes();
        home.emplace();
        for (int n = 0; n < kBankFiles; ++n)
            ASSERT_TRUE (bank_testing::writeBankFile (home->bankFolder().getChildFile ("Bank " + juce::String (n) + ".syx"),
                                                      bank_testing::markedPrograms ((std::uint8_t) n)));
        // A library that has been there a while, as a user's has.
        std::filesystem::last_write_time (home->bankFolder().getFullPathName().toStdString(),
                                          std::filesystem::file_time_type::clock::now() - std::chrono::hours (1));
    }

    void TearDown() override
    {
        home.reset();
        GlobalSynthFixture::TearDown();
    }

    std::optional<bank_testing::ScopedHome> home;
};
} // namespace

TEST_F (BankLibraryWindow, TheFolderIsWalkedOnceForTheWindowAndBothBankPagesAndNotAgainWhenTheyAreShown)
{
    const auto before = LocalPresetBank::timesListed();
    MainWindow window ("Sorvanta12", true);
    widget_testing::handlePostedMessages();
    EXPECT_EQ (LocalPresetBank::timesListed() - before, 1);

    const auto& pages = window.getRootComponent().getChildElements();
    auto* manager = dynamic_cast<PresetManagerComponent*> (pages[1].get());
    auto* blender = dynamic_cast<PresetBlenderComponent*> (pages[2].get());
    ASSERT_NE (manager, nullptr);
    ASSERT_NE (blender, nullptr);
    const auto listed = (std::size_t) (8 + kBankFiles);
    EXPECT_EQ (manager->getBankList (PresetManagerComponent::leftSide).getBanks().size(), listed);
    EXPECT_EQ (manager->getBankList (PresetManagerComponent::rightSide).getBanks().size(), listed);
    EXPECT_EQ (blender->getBankList().getBanks().size(), listed);

    for (std::size_t tab : { 1u, 2u, 1u, 0u })
    {
        window.getNavigationController().getTabBar().getTab (tab)->triggerClick();
        widget_testing::handlePostedMessages();
    }
    EXPECT_TRUE (manager->getBankList (PresetManagerComponent::leftSide).selectBankNamed ("Bank 39", false));
    EXPECT_EQ (LocalPresetBank::timesListed() - before, 1);
}
} // namespace bank_library_startup_tests

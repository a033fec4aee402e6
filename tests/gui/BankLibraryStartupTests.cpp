// A library of bank files and the window's start: the bank folder is not walked before a
// page that lists banks is shown, then once for both of them, and showing them again walks
// it no more.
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

TEST_F (BankLibraryWindow, TheFolderIsWalkedWhenABankPageIsFirstShownOnceForBothAndNotAgain)
{
    const auto before = LocalPresetBank::timesListed();
    MainWindow window ("Sorvanta12", true);
    widget_testing::handlePostedMessages();
    EXPECT_EQ (LocalPresetBank::timesListed() - before, 0) << "walked for a window that shows no bank";

    const auto listed = (std::size_t) (8 + kBankFiles);
    auto& root = window.getRootComponent();
    for (std::size_t tab : { 1u, 2u, 1u, 0u, 2u })
    {
        window.getNavigationController().getTabBar().getTab (tab)->triggerClick();
        widget_testing::handlePostedMessages();
        EXPECT_EQ (LocalPresetBank::timesListed() - before, 1) << "after tab " << tab;
    }

    auto& manager = root.getPage<PresetManagerComponent>();
    auto& blender = root.getPage<PresetBlenderComponent>();
    EXPECT_EQ (manager.getBankList (PresetManagerComponent::leftSide).getBanks().size(), listed);
    EXPECT_EQ (manager.getBankList (PresetManagerComponent::rightSide).getBanks().size(), listed);
    EXPECT_EQ (blender.getBankList().getBanks().size(), listed);
    EXPECT_TRUE (manager.getBankList (PresetManagerComponent::leftSide).selectBankNamed ("Bank 39", false));
    EXPECT_EQ (LocalPresetBank::timesListed() - before, 1);
}
} // namespace bank_library_startup_tests

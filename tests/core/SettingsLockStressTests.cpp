// A long run of copies of the application sharing one settings file while they are stopped,
// killed and started again at random: no change a copy saw stored goes missing, and every
// wait of a few seconds is told, for a reason that holds. It runs for minutes, so only when
// SETTINGS_LOCK_STRESS_SECONDS is given (bench/README.md has the settings and a run's
// figures); each copy is this test program started again, so that every copy has a message
// loop of its own.
#include "Models/NamedLockFile.h"
#include "Models/UserDefaults.h"
#include "UserDefaultsTestAccess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace settings_lock_stress
{
constexpr int kKeysPerCopy = 16;
constexpr long long kSeqsPerStart = 1000000000LL; // each start of a copy counts on from its own
constexpr double kTellWithinMs = 3600;           // a wait told later is counted as late
constexpr double kUntoldAfterMs = 4000;          // a wait this long not told at all is a failure
constexpr double kLetGoMs = 100;                 // a wait that ends this soon after its tell was held up as told

/** One line of what a copy says to the runner: a single write, whole in a pipe. */
struct Report
{
    enum Kind : int
    {
        stored,      // `seq` is stored and was read back
        missing,     // a change this copy saw stored was missing at a later read
        falseReason, // a wait told for a reason that did not hold when it was told
        home         // the copy's temporary home folder, in `text`, for clearing up
    };
    int kind = stored;
    int slot = 0;
    long long seq = 0;
    double waitedMs = 0;
    double toldAfterMs = -1;       // -1: not told
    int stoppedMeanwhile = 0;      // the copy itself was stopped while it waited
    char text[400] {};
};
static_assert (sizeof (Report) <= PIPE_BUF, "a report is written whole");

int numberFrom (const char* name, int fallback)
{
    const auto* text = std::getenv (name);
    return text != nullptr && *text != 0 ? std::atoi (text) : fallback;
}

juce::String keyOf (int slot, int index)
{
    return "copy " + juce::String (slot) + " key " + juce::String (index);
}

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

void send (int fd, Report report)
{
    (void) ::write (fd, &report, sizeof (report));
}

volatile std::sig_atomic_t continued = 0;
void onContinued (int)
{
    continued = continued + 1;
}

/** Whether the kernel lists a lock held on the folder by another process than this one;
    true where it cannot tell (outside the first PID namespace it lists only the locks of
    processes this one can see). */
bool anotherHoldsALockOn (const juce::File& folder)
{
    struct stat space {};
    constexpr ino_t kFirstPidNamespace = 0xEFFFFFFCu;
    if (::stat ("/proc/self/ns/pid", &space) != 0 || space.st_ino != kFirstPidNamespace)
        return true;
    return ! NamedLockFile::lockHolders (folder).empty();
}

/** Whether what a wait was told for holds at once after: the file it names is there, and a
    copy said to be in line before this one holds the folder's lock. */
bool reasonHolds (const juce::File& file, const juce::String& message)
{
    const auto lockFile = file.getSiblingFile ("." + file.getFileName() + ".lock");
    if (message.contains ("turn file"))
        return ! file.getParentDirectory().findChildFiles (juce::File::findFiles, false, lockFile.getFileName() + ".turn-*").isEmpty();
    if (message.contains ("its lock file"))
        return lockFile.existsAsFile();
    if (message.contains ("waits for the lock before this one"))
        return anotherHoldsALockOn (file.getParentDirectory());
    return message.contains ("not stored yet");
}

/** One copy: changes keys of its own (and now and then one all copies share) one after
    another, each stored before the next, and reads them all back after each; ends once the
    runner closes `keepGoing`. */
int runCopy (const juce::File& file, int slot, long long firstSeq, bool refused, int reports, int keepGoing)
{
    struct sigaction action {};
    action.sa_handler = onContinued;
    action.sa_flags = SA_RESTART;
    ::sigaction (SIGCONT, &action, nullptr);

    Report home { Report::home, slot };
    std::snprintf (home.text, sizeof (home.text), "%s", std::getenv ("HOME"));
    send (reports, home);

    juce::Random random (firstSeq + slot);
    UserDefaults defaults (file);
    if (refused)
        UserDefaultsTestAccess::refuseLocks (defaults);
    double startedAt = 0, toldAt = -1;
    juce::String toldFor;
    bool doubted = false;
    defaults.onNotStored = [&] (const juce::String& message)
    {
        toldAt = nowMs();
        toldFor = message;
        doubted = ! reasonHolds (file, message);
    };

    std::map<int, long long> confirmed;
    for (long long seq = firstSeq;; ++seq)
    {
        char byte = 0;
        if (::read (keepGoing, &byte, 1) == 0)
            return 0;
        const int index = (int) (seq % kKeysPerCopy);
        startedAt = nowMs();
        toldAt = -1;
        doubted = false;
        const auto stopsBefore = continued;
        defaults.set (keyOf (slot, index), juce::String (seq));
        if (random.nextInt (4) == 0)
            defaults.set ("shared", juce::String (slot) + " " + juce::String (seq));
        if (! testing_support::pumpUntil ([&defaults] { return ! defaults.hasWaitingChanges(); }, 10 * 60 * 1000))
            return 3;

        // What held the copy up may have let go between the tell and the look after it;
        // a reason that did not hold while the wait went on is false.
        if (doubted && nowMs() - toldAt > kLetGoMs)
        {
            Report report { Report::falseReason, slot };
            std::snprintf (report.text, sizeof (report.text), "%s", toldFor.toRawUTF8());
            send (reports, report);
        }
        confirmed[index] = seq;
        Report report { Report::stored, slot, seq, nowMs() - startedAt, toldAt < 0 ? -1 : toldAt - startedAt, continued != stopsBefore ? 1 : 0 };
        if (toldAt >= 0)
            std::snprintf (report.text, sizeof (report.text), "%s", toldFor.fromFirstOccurrenceOf (": ", false, false).toRawUTF8());
        send (reports, report);

        const UserDefaults reader (file);
        for (const auto& [key, stored] : confirmed)
            if (reader.get (keyOf (slot, key)).getLargeIntValue() < stored)
            {
                Report lost { Report::missing, slot, stored };
                std::snprintf (lost.text, sizeof (lost.text), "%s", keyOf (slot, key).toRawUTF8());
                send (reports, lost);
            }
        std::this_thread::sleep_for (std::chrono::milliseconds (random.nextInt (30)));
    }
}

/** A copy as the runner sees it. */
struct Copy
{
    pid_t waitFor = -1; // the child to wait for
    pid_t signal = -1;  // the process to stop, continue and kill (in another namespace, the copy inside it)
    bool otherNamespace = false;
    bool stopped = false;
    double continueAt = 0;
    bool dead = true;
    double restartAt = 0;
    int starts = 0;
};

struct Figures
{
    long long stored = 0, missing = 0, lostAtEnd = 0, falseReasons = 0, stops = 0, kills = 0, endedEarly = 0;
    long long longWaits = 0, untold = 0, toldLate = 0;
    double longestToldAfterMs = 0, longestUnstoppedWaitMs = 0;
    std::vector<std::string> samples;
};

/** Starts copy `slot` anew: this program, running only the copy, in a PID namespace (and
    its own view of /proc) of its own where asked. */
void start (Copy& copy, int slot, const juce::File& file, bool refused, int reports, int keepGoing, int keepGoingEnd)
{
    const auto firstSeq = (long long) (++copy.starts) * kSeqsPerStart;
    int told[2] {};
    if (::pipe2 (told, O_CLOEXEC) != 0)
        return;
    const auto child = ::fork();
    if (child == 0)
    {
        // Only the runner may end the copies' wait: the wrapper of a copy in another
        // namespace, which runs no program, would keep it open.
        ::close (keepGoingEnd);
        ::close (told[0]);
        ::setenv ("SETTINGS_LOCK_STRESS_COPY", std::to_string (slot).c_str(), 1);
        ::setenv ("SETTINGS_LOCK_STRESS_FILE", file.getFullPathName().toRawUTF8(), 1);
        ::setenv ("SETTINGS_LOCK_STRESS_FIRST", std::to_string (firstSeq).c_str(), 1);
        ::setenv ("SETTINGS_LOCK_STRESS_REFUSED", refused ? "1" : "0", 1);
        ::setenv ("SETTINGS_LOCK_STRESS_REPORTS", std::to_string (reports).c_str(), 1);
        ::setenv ("SETTINGS_LOCK_STRESS_KEEP_GOING", std::to_string (keepGoing).c_str(), 1);
        const int quiet = ::open ("/dev/null", O_WRONLY);
        ::dup2 (quiet, 1);
        ::dup2 (quiet, 2);
        pid_t inside = ::getpid();
        if (copy.otherNamespace)
        {
            if (::unshare (CLONE_NEWPID | CLONE_NEWNS) != 0)
                ::_exit (77);
            inside = ::fork();
            if (inside != 0)
            {
                (void) ::write (told[1], &inside, sizeof (inside));
                int status = 0;
                ::_exit (inside > 0 && ::waitpid (inside, &status, 0) == inside && WIFEXITED (status) ? WEXITSTATUS (status) : 1);
            }
            ::prctl (PR_SET_PDEATHSIG, SIGKILL);
            if (::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount ("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
                ::_exit (77);
        }
        else
            (void) ::write (told[1], &inside, sizeof (inside));
        ::execl ("/proc/self/exe", "core_tests", "--gtest_filter=SettingsLockStress.OneCopy", (char*) nullptr);
        ::_exit (78);
    }
    ::close (told[1]);
    pid_t inside = -1;
    const bool heard = child > 0 && ::read (told[0], &inside, sizeof (inside)) == (ssize_t) sizeof (inside);
    ::close (told[0]);
    copy.waitFor = child;
    copy.signal = heard ? inside : child;
    copy.dead = child <= 0;
    copy.stopped = false;
}

void take (const Report& report, Figures& figures, std::vector<std::map<int, long long>>& confirmed, std::vector<juce::File>& homes)
{
    switch (report.kind)
    {
        case Report::stored:
        {
            ++figures.stored;
            auto& last = confirmed[(size_t) report.slot][(int) (report.seq % kKeysPerCopy)];
            last = std::max (last, report.seq);
            if (report.stoppedMeanwhile != 0)
                break;
            figures.longestUnstoppedWaitMs = std::max (figures.longestUnstoppedWaitMs, report.waitedMs);
            if (report.toldAfterMs >= 0)
                figures.longestToldAfterMs = std::max (figures.longestToldAfterMs, report.toldAfterMs);
            if (report.waitedMs > 3000)
                ++figures.longWaits;
            if (report.waitedMs > 10000)
                figures.samples.push_back ("copy " + std::to_string (report.slot) + " waited " + std::to_string ((int) (report.waitedMs / 1000))
                                           + " s, told: " + report.text);
            if (report.waitedMs > kUntoldAfterMs && report.toldAfterMs < 0)
                ++figures.untold;
            if (report.toldAfterMs > kTellWithinMs)
                ++figures.toldLate;
            break;
        }
        case Report::missing:
            ++figures.missing;
            figures.samples.push_back ("copy " + std::to_string (report.slot) + " missed " + report.text);
            break;
        case Report::falseReason:
            ++figures.falseReasons;
            figures.samples.push_back ("copy " + std::to_string (report.slot) + " told: " + report.text);
            break;
        case Report::home:
            homes.emplace_back (juce::String (report.text));
            break;
        default:
            break;
    }
}

bool pidNamespacesCanBeMade()
{
    const auto child = ::fork();
    if (child == 0)
        ::_exit (::unshare (CLONE_NEWPID) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid (child, &status, 0) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace settings_lock_stress

// One copy of the run below, started by it.
TEST (SettingsLockStress, OneCopy)
{
    using namespace settings_lock_stress;
    if (std::getenv ("SETTINGS_LOCK_STRESS_COPY") == nullptr)
        GTEST_SKIP() << "started only by SettingsLockStress.CopiesStoppedAndKilledAtRandomLoseNoStoredChangeAndTellEveryLongWait";
    const juce::File file (juce::String (std::getenv ("SETTINGS_LOCK_STRESS_FILE")));
    EXPECT_EQ (runCopy (file, numberFrom ("SETTINGS_LOCK_STRESS_COPY", 0), std::atoll (std::getenv ("SETTINGS_LOCK_STRESS_FIRST")),
                        numberFrom ("SETTINGS_LOCK_STRESS_REFUSED", 0) != 0, numberFrom ("SETTINGS_LOCK_STRESS_REPORTS", -1),
                        numberFrom ("SETTINGS_LOCK_STRESS_KEEP_GOING", -1)),
               0);
}

// SETTINGS_LOCK_STRESS_SECONDS (how long), _COPIES (2-6), _OTHER_NAMESPACES (how many of the
// copies run in PID namespaces of their own), _REFUSED (1: the file system refuses locks),
// _LONGEST_STOP_MS, _STOPS and _KILLS (percent of the runner's looks, five a second), _SEED.
TEST (SettingsLockStress, CopiesStoppedAndKilledAtRandomLoseNoStoredChangeAndTellEveryLongWait)
{
    using namespace settings_lock_stress;
    const int seconds = numberFrom ("SETTINGS_LOCK_STRESS_SECONDS", 0);
    if (seconds <= 0)
        GTEST_SKIP() << "a long run: give SETTINGS_LOCK_STRESS_SECONDS";
    const int copies = std::clamp (numberFrom ("SETTINGS_LOCK_STRESS_COPIES", 4), 2, 6);
    int otherNamespaces = std::clamp (numberFrom ("SETTINGS_LOCK_STRESS_OTHER_NAMESPACES", 0), 0, copies);
    if (otherNamespaces > 0 && ! pidNamespacesCanBeMade())
    {
        std::cout << "no PID namespace can be made here: every copy runs in this one\n";
        otherNamespaces = 0;
    }
    const bool refused = numberFrom ("SETTINGS_LOCK_STRESS_REFUSED", 0) != 0;
    const int longestStopMs = std::max (100, numberFrom ("SETTINGS_LOCK_STRESS_LONGEST_STOP_MS", 70000));
    const int stopPercent = numberFrom ("SETTINGS_LOCK_STRESS_STOPS", 3);
    const int killPercent = numberFrom ("SETTINGS_LOCK_STRESS_KILLS", 1);
    juce::Random random ((juce::int64) numberFrom ("SETTINGS_LOCK_STRESS_SEED", 1));

    testing_support::TempFolder folder;
    const auto file = folder.get().getChildFile ("SORVANTA12").getChildFile ("UserDefaults.json");
    UserDefaults (file).set ("shared", "start");

    int reports[2] {}, keepGoing[2] {};
    ASSERT_EQ (::pipe (reports), 0);
    ASSERT_EQ (::pipe (keepGoing), 0);
    ::fcntl (reports[0], F_SETFL, O_NONBLOCK);
    ::fcntl (reports[0], F_SETFD, FD_CLOEXEC);
    ::fcntl (keepGoing[0], F_SETFL, O_NONBLOCK);
    ::fcntl (keepGoing[1], F_SETFD, FD_CLOEXEC);

    std::vector<Copy> running ((size_t) copies);
    for (int slot = 0; slot < copies; ++slot)
    {
        running[(size_t) slot].otherNamespace = slot < otherNamespaces;
        start (running[(size_t) slot], slot, file, refused, reports[1], keepGoing[0], keepGoing[1]);
    }

    Figures figures;
    std::vector<std::map<int, long long>> confirmed ((size_t) copies);
    std::vector<juce::File> homes;
    const auto drain = [&]
    {
        Report report;
        while (::read (reports[0], &report, sizeof (report)) == (ssize_t) sizeof (report))
            take (report, figures, confirmed, homes);
    };

    const auto endAt = nowMs() + seconds * 1000.0;
    double nextLook = 0;
    while (nowMs() < endAt)
    {
        drain();
        const auto now = nowMs();
        for (int slot = 0; slot < copies; ++slot)
        {
            auto& copy = running[(size_t) slot];
            if (copy.stopped && now >= copy.continueAt)
            {
                ::kill (copy.signal, SIGCONT);
                copy.stopped = false;
            }
            if (copy.dead && now >= copy.restartAt)
                start (copy, slot, file, refused, reports[1], keepGoing[0], keepGoing[1]);
            int status = 0;
            if (! copy.dead && ::waitpid (copy.waitFor, &status, WNOHANG) == copy.waitFor)
            {
                ++figures.endedEarly;
                figures.samples.push_back ("copy " + std::to_string (slot) + " ended on its own: "
                                           + std::to_string (WIFEXITED (status) ? WEXITSTATUS (status) : -WTERMSIG (status)));
                copy.dead = true;
                copy.restartAt = now;
            }
        }
        if (now >= nextLook)
        {
            nextLook = now + 200;
            const int roll = random.nextInt (100);
            auto& copy = running[(size_t) random.nextInt (copies)];
            if (! copy.dead && ! copy.stopped && roll < stopPercent)
            {
                // Mostly short stops, now and then one past the minute a stopped holder keeps its lock.
                const auto stopMs = 100.0 * std::pow (longestStopMs / 100.0, random.nextDouble());
                ::kill (copy.signal, SIGSTOP);
                copy.stopped = true;
                copy.continueAt = now + stopMs;
                ++figures.stops;
            }
            else if (! copy.dead && roll >= 100 - killPercent)
            {
                ::kill (copy.signal, SIGKILL);
                ::waitpid (copy.waitFor, nullptr, 0);
                copy.dead = true;
                copy.stopped = false;
                copy.restartAt = now + random.nextInt (1000);
                ++figures.kills;
            }
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    // Every copy goes on and ends after its change under way (a bound only a fault reaches).
    for (auto& copy : running)
        if (copy.stopped)
            ::kill (copy.signal, SIGCONT);
    ::close (keepGoing[1]);
    const auto giveUpAt = nowMs() + 5 * 60 * 1000.0;
    for (int slot = 0; slot < copies; ++slot)
    {
        auto& copy = running[(size_t) slot];
        while (! copy.dead)
        {
            drain();
            int status = 0;
            if (::waitpid (copy.waitFor, &status, WNOHANG) == copy.waitFor)
            {
                copy.dead = true;
                if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
                    figures.samples.push_back ("copy " + std::to_string (slot) + " ended with " + std::to_string (status));
            }
            else if (nowMs() > giveUpAt)
            {
                ::kill (copy.signal, SIGKILL);
                ::waitpid (copy.waitFor, nullptr, 0);
                copy.dead = true;
                figures.samples.push_back ("copy " + std::to_string (slot) + " did not end");
                ADD_FAILURE() << "copy " << slot << " did not end";
            }
            else
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }
    drain();

    const UserDefaults reader (file);
    for (int slot = 0; slot < copies; ++slot)
        for (const auto& [index, seq] : confirmed[(size_t) slot])
            if (reader.get (keyOf (slot, index)).getLargeIntValue() < seq)
            {
                ++figures.lostAtEnd;
                figures.samples.push_back ("lost at the end: " + keyOf (slot, index).toStdString() + " " + std::to_string (seq));
            }
    juce::StringArray leftOver;
    for (const auto& beside : file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        if (beside != file)
            leftOver.add (beside.getFileName());
    for (const auto& home : homes)
        if (home.getFullPathName().startsWith ("/tmp/sorvanta-home-"))
            home.deleteRecursively();

    std::cout << "settings lock stress: " << seconds << " s, " << copies << " copies (" << otherNamespaces << " in other PID namespaces), locks "
              << (refused ? "refused" : "working") << "\n"
              << "  stored and read back: " << figures.stored << "; missing at a read: " << figures.missing << "; lost at the end: " << figures.lostAtEnd << "\n"
              << "  stops: " << figures.stops << "; kills: " << figures.kills << "; copies that ended on their own: " << figures.endedEarly << "\n"
              << "  waits over 3 s (copy not stopped itself): " << figures.longWaits << "; not told: " << figures.untold
              << "; told after " << kTellWithinMs / 1000 << " s: " << figures.toldLate << "; latest tell: " << figures.longestToldAfterMs / 1000
              << " s; longest wait: " << figures.longestUnstoppedWaitMs / 1000 << " s\n"
              << "  told for a reason that did not hold: " << figures.falseReasons << "\n"
              << "  left beside the file at the end: " << leftOver.joinIntoString (", ") << "\n";
    for (size_t i = 0; i < std::min<size_t> (figures.samples.size(), 30); ++i)
        std::cout << "  " << figures.samples[i] << "\n";

    EXPECT_GT (figures.stored, 0);
    EXPECT_EQ (figures.missing, 0);
    EXPECT_EQ (figures.lostAtEnd, 0);
    EXPECT_EQ (figures.untold, 0);
    EXPECT_EQ (figures.falseReasons, 0);
    EXPECT_EQ (figures.endedEarly, 0);
}

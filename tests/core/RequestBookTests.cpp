// The request book on its own: which request a reply answers, which ones it proves lost,
// and whether it is older than the last write of what it describes. Requests and writes
// are given to it as they leave, in order, as the synth model's send step does.
#include "LinkTimings.h"
#include "RequestBook.h"
#include "SysexMessages.h"

#include <gtest/gtest.h>

namespace request_book_tests
{
using Subject = RequestBook::Subject;
using Kind = Subject::Kind;

std::vector<RequestBook::Ticket> ticketsOf (const std::vector<RequestBook::Request>& requests)
{
    std::vector<RequestBook::Ticket> tickets;
    for (const auto& r : requests)
        tickets.push_back (r.ticket);
    return tickets;
}

TEST (RequestBook, AReplyAnswersTheOldestRequestItCanAnswerAndEveryOlderOneIsLost)
{
    RequestBook book;
    const auto program = book.requestLeft (Subject::ofProgram (2, 5));
    const auto favourites = book.requestLeft (Subject::plain (Kind::Favourites));
    const auto editBuffer = book.requestLeft (Subject::plain (Kind::EditBuffer));
    const auto sameProgram = book.requestLeft (Subject::ofProgram (2, 5));

    // The edit buffer's reply: the program and favourites requests were never answered.
    const auto answer = book.replyArrived (Subject::plain (Kind::EditBuffer));
    EXPECT_EQ (answer.answered, editBuffer);
    EXPECT_EQ (ticketsOf (answer.lost), (std::vector<RequestBook::Ticket> { program, favourites }));
    EXPECT_FALSE (answer.askAgain.has_value());

    // A program dump answers the later request of the program; one nobody asked for answers none.
    EXPECT_EQ (book.replyArrived (Subject::ofProgram (2, 5)).answered, sameProgram);
    const auto unasked = book.replyArrived (Subject::ofProgram (2, 5));
    EXPECT_EQ (unasked.answered, 0u);
    EXPECT_TRUE (unasked.lost.empty());
    EXPECT_TRUE (book.requests().empty());
}

TEST (RequestBook, ABankRequestAnswersEachOfItsProgramsOnceAndIsLostWhenALaterRequestIsAnswered)
{
    RequestBook book;
    const auto bank = book.requestLeft (Subject::ofBank (Kind::Bank, 3));
    const auto single = book.requestLeft (Subject::ofProgram (3, 0));

    EXPECT_EQ (book.replyArrived (Subject::ofProgram (3, 0)).answered, bank);
    EXPECT_EQ (book.replyArrived (Subject::ofProgram (3, 1)).answered, bank);
    // Program 0 again can only be the single request's: the bank's 126 others are lost.
    const auto answer = book.replyArrived (Subject::ofProgram (3, 0));
    EXPECT_EQ (answer.answered, single);
    ASSERT_EQ (answer.lost.size(), 1u);
    EXPECT_TRUE (answer.lost[0].received[0] && answer.lost[0].received[1] && ! answer.lost[0].received[2]);
}

TEST (RequestBook, AReplyIsCurrentOnlyWhenItsRequestLeftAfterTheLastWriteOfWhatItDescribes)
{
    RequestBook book;
    const auto before = book.requestLeft (Subject::ofBank (Kind::Names, 1));
    book.writeLeft (Subject::ofProgram (1, 9));
    const auto after = book.requestLeft (Subject::ofBank (Kind::Names, 1));

    // Taken as the older request's: program 9's name predates the write, the others do not;
    // the later request may have been the one answered, so it is asked for again.
    const auto first = book.replyArrived (Subject::ofBank (Kind::Names, 1));
    EXPECT_EQ (first.answered, before);
    EXPECT_FALSE (book.isCurrent (first.answered, Subject::ofProgram (1, 9)));
    EXPECT_TRUE (book.isCurrent (first.answered, Subject::ofProgram (1, 8)));
    ASSERT_TRUE (first.askAgain.has_value());
    EXPECT_TRUE (*first.askAgain == Subject::ofBank (Kind::Names, 1));

    const auto second = book.replyArrived (Subject::ofBank (Kind::Names, 1));
    EXPECT_EQ (second.answered, after);
    EXPECT_TRUE (book.isCurrent (second.answered, Subject::ofProgram (1, 9)));
    EXPECT_FALSE (second.askAgain.has_value());

    // Nothing written: any reply is current, even one nobody asked for. Once written,
    // one nobody asked for may be older than the write.
    EXPECT_TRUE (book.isCurrent (0, Subject::plain (Kind::Favourites)));
    book.writeLeft (Subject::plain (Kind::Favourites));
    EXPECT_FALSE (book.isCurrent (0, Subject::plain (Kind::Favourites)));
}

TEST (RequestBook, AReplyIsAskedForAgainOnlyWhenTheLaterRequestItMayHaveAnsweredIsTheOnlyOne)
{
    // Clicks within one round trip: each write is followed by its request.
    RequestBook book;
    const auto favourites = Subject::plain (Kind::Favourites);
    std::vector<RequestBook::Ticket> requests;
    for (int click = 0; click < 3; ++click)
    {
        book.writeLeft (favourites);
        requests.push_back (book.requestLeft (favourites));
    }

    // The first reply may be the last request's (the others lost): that one is asked
    // again. Once a second request follows the last write, any reply leaves one to come.
    const auto first = book.replyArrived (favourites);
    EXPECT_EQ (first.answered, requests[0]);
    ASSERT_TRUE (first.askAgain.has_value());
    book.requestLeft (favourites);
    EXPECT_FALSE (book.replyArrived (favourites).askAgain.has_value());
    EXPECT_FALSE (book.replyArrived (favourites).askAgain.has_value()) << "the last click's own reply";
}

TEST (RequestBook, ARequestForgottenToKeepTheBookBoundedStillOwnsItsLateReply)
{
    RequestBook book;
    const auto program = Subject::ofProgram (1, 2);
    const auto early = book.requestLeft (program);
    const auto bank = book.requestLeft (Subject::ofBank (Kind::Bank, 1));
    for (std::size_t n = 0; n < RequestBook::kMostRequests; ++n)
        book.requestLeft (Subject::plain (Kind::Globals));
    book.writeLeft (program);
    const auto late = book.requestLeft (program);
    EXPECT_EQ (book.requests().size(), RequestBook::kMostRequests);

    // The forgotten requests' replies come first, judged as old as those requests are;
    // nothing in the book is proved lost by them.
    const auto forEarly = book.replyArrived (program);
    EXPECT_EQ (forEarly.answered, early);
    EXPECT_TRUE (forEarly.lost.empty());
    EXPECT_FALSE (book.isCurrent (forEarly.answered, program));
    EXPECT_EQ (book.replyArrived (program).answered, early) << "the forgotten bank request's program, judged no newer";
    EXPECT_EQ (book.replyArrived (Subject::ofProgram (1, 3)).answered, bank);

    // Then the later request's own reply, which is current, whatever else still waits.
    const auto own = book.replyArrived (program);
    EXPECT_EQ (own.answered, late);
    EXPECT_TRUE (book.isCurrent (own.answered, program));
}

TEST (RequestBook, AProgramDumpAnswersTheReadAfterItsWriteAtOnceThoughARequestOfAnotherSubjectWaits)
{
    RequestBook book;
    const auto program = Subject::ofProgram (2, 5);
    for (const auto other : { Subject::ofBank (Subject::Kind::Names, 1), Subject::ofProgram (1, 3),
                              Subject::plain (Subject::Kind::Globals) })
    {
        SCOPED_TRACE ((int) other.kind);
        // Asked before the write, its reply lost on the way; the read after the write is
        // answered at once: a reply it cannot be waits for nothing.
        const auto older = book.requestLeft (other);
        book.writeLeft (program);
        const auto read = book.requestLeft (program);

        const auto own = book.replyArrived (program);
        EXPECT_EQ (own.answered, read);
        EXPECT_TRUE (book.isCurrent (own.answered, program));
        EXPECT_EQ (ticketsOf (own.lost), std::vector<RequestBook::Ticket> { older });
        EXPECT_TRUE (book.requests().empty());
    }
}

TEST (RequestBook, ATimedOutRequestIsNoLongerAwaitedButStaysUntilALaterReply)
{
    LinkTimings::ManualClock clock;
    RequestBook book;
    book.writeLeft (Subject::plain (Kind::Favourites));
    const auto echo = book.requestLeft (Subject::plain (Kind::Favourites));
    EXPECT_TRUE (book.awaitsCurrentReply (Subject::plain (Kind::Favourites), LinkTimings::now(), 1000));

    clock.advance (std::chrono::milliseconds (1001));
    EXPECT_FALSE (book.awaitsCurrentReply (Subject::plain (Kind::Favourites), LinkTimings::now(), 1000));
    EXPECT_TRUE (book.awaits (Subject::plain (Kind::Favourites)));
    EXPECT_EQ (book.replyArrived (Subject::plain (Kind::Favourites)).answered, echo) << "late, yet known as its own";

}

TEST (RequestBook, AfterAnotherUnitIsLinkedTheOldRequestsRepliesTellNothingAndNeverAnswerANewRequest)
{
    for (const bool sameInput : { true, false })
    {
        SCOPED_TRACE (sameInput ? "through the same input" : "through another input");
        RequestBook book;
        const auto old = book.requestLeft (Subject::ofProgram (1, 4));
        const auto oldSettings = book.requestLeft (Subject::plain (Kind::Globals));
        EXPECT_EQ (ticketsOf (book.anotherUnitLinked (sameInput)), (std::vector<RequestBook::Ticket> { old, oldSettings }));
        const auto fresh = book.requestLeft (Subject::ofProgram (1, 4));

        const auto answer = book.replyArrived (Subject::ofProgram (1, 4));
        if (sameInput)
        {
            // Kept as the old request's, it tells nothing of this unit; the new request
            // is asked again, so that a reply of this unit comes whichever this one was.
            EXPECT_EQ (answer.answered, old);
            EXPECT_TRUE (answer.ofAnotherUnit);
            EXPECT_FALSE (book.isCurrent (answer.answered, Subject::ofProgram (1, 4)));
            ASSERT_TRUE (answer.askAgain.has_value());
            EXPECT_EQ (*answer.askAgain, Subject::ofProgram (1, 4));
        }
        else
        {
            // No reply of the old unit can come through another input.
            EXPECT_EQ (answer.answered, fresh);
            EXPECT_FALSE (answer.ofAnotherUnit);
            EXPECT_TRUE (answer.lost.empty());
            EXPECT_TRUE (book.isCurrent (answer.answered, Subject::ofProgram (1, 4)));
        }
        // A reply nobody asked for says nothing of the unit linked now either.
        EXPECT_FALSE (book.isCurrent (0, Subject::plain (Kind::EditPattern)));
        EXPECT_FALSE (book.awaitsCurrentReply (Subject::plain (Kind::Globals), LinkTimings::now(), 1000));
    }
}

TEST (RequestBook, ReadsTheRequestsAndWritesOfOurOwnMessages)
{
    const auto id = (std::uint8_t) 0;
    const auto request = [] (const juce::MidiMessage& m) { return RequestBook::requestOf (m); };
    EXPECT_TRUE (request (createProgramDumpRequest (id, 4, 100)) == Subject::ofProgram (4, 100));
    EXPECT_TRUE (request (createBankDumpRequest (id, 7)) == Subject::ofBank (Kind::Bank, 7));
    EXPECT_TRUE (request (createProgramNamesRequest (id, 2)) == Subject::ofBank (Kind::Names, 2));
    EXPECT_TRUE (request (createCategoryRequest (id, 2)) == Subject::ofBank (Kind::Categories, 2));
    EXPECT_TRUE (request (createFavoritesMemDumpRequest (id)) == Subject::plain (Kind::Favourites));
    EXPECT_TRUE (request (createEditBufferDumpRequest (id)) == Subject::plain (Kind::EditBuffer));
    EXPECT_FALSE (request (createDeviceInquiry (kAllDevices)).has_value()) << "the handshake is not booked";
    EXPECT_FALSE (request (createProgramDumpRequest (id, 9, 0)).has_value()) << "no such bank";

    part_t program {};
    EXPECT_TRUE (RequestBook::writeOf (createProgramDump (id, 5, 6, program)) == Subject::ofProgram (5, 6));
    EXPECT_TRUE (RequestBook::writeOf (createFavoritesMemDump (id, FavouritesSet {})) == Subject::plain (Kind::Favourites));
    EXPECT_TRUE (RequestBook::writeOf (createEditBufferDump (id, program)) == Subject::plain (Kind::EditBuffer));
    EXPECT_FALSE (RequestBook::writeOf (createEditBufferDumpRequest (id)).has_value());
}
} // namespace request_book_tests

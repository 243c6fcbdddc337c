/*
 * Tests the two retention reports sent to the social service. Return retention counts whole days
 * since registration and keeps the date of the last counted day in the preferences; full retention
 * counts a streak of days in a row and keeps its start and last day both in the preferences and on
 * the backend. A missing or stale local streak makes the check read the backend, so the check is
 * asynchronous and the tests tick until CheckInFlight is false. Cases are built as offsets from a
 * time taken in SetUp, and a later return to the game is played by moving the clock and signing in
 * again.
 */
#include "online/analytics/RetentionEventLoggerService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/definitions/CommonDefinitions.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/text/DateTime.h"
#include "online/services/ServiceClients.h"
#include "services/analytics/AnalyticsServices.h"
#include "tests/online/support/OnlineFixture.h"

namespace tickle {
namespace {

using std::chrono::hours;
using Service = RetentionEventLoggerService;
constexpr auto kDay = hours(24);

// Supplies a registration date chosen by the test; an empty optional means that no date is known.
class FixedRegistrationDate : public IUserRegistrationDateSource {
 public:
  std::optional<engine::WallTime> date;
  std::optional<engine::WallTime> UserRegistationDate() const override { return date; }
};

class RetentionEventLoggerServiceTest : public testing::OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    // The player has accepted the privacy policy: the events may go out.
    engine::PlayerPrefs::SetInt("PrivacyPolicyAgreed", 1);
    // Clears the clients first, so that the social one is the only one installed here.
    ServiceClients::Reset();
    recorder = std::make_shared<services::analytics::CallRecorder>();
    ServiceClients::SetSocialAppEvents(std::make_shared<services::analytics::SocialAppEvents>(
        recorder, services::analytics::AnalyticsConfig{}));
    SignIn(kPlayer);
    fabric = AutoRepeaterFabric(retryConfig);
    // Taken once, so that stored dates and expected dates in a test are offsets from the same
    // moment.
    now = clock().Now();
  }
  void TearDown() override {
    ServiceClients::Reset();
    OnlineFixture::TearDown();
  }

  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const auto& c : recorder->CallsOf("social")) out.push_back(c.name);
    return out;
  }
  static std::string Prefs(std::string_view key) { return engine::PlayerPrefs::GetString(key); }
  static void StoreLocal(engine::WallTime start, engine::WallTime last) {
    engine::PlayerPrefs::SetString(Service::FULL_RETENTION_PLAYER_PREFS_KEY,
                                   Record(start, last).ToJsonText());
  }
  static FullRetentionData Record(engine::WallTime start, engine::WallTime last) {
    FullRetentionData d;
    d.SetStartFullRetentionDate(start);
    d.SetLastFullRetentionDate(last);
    return d;
  }
  std::optional<FullRetentionData> Local() const {
    // Gives no value when the text is absent or cannot be read, which the tests use to see whether
    // a streak is stored at all.
    return FullRetentionData::FromJsonText(Prefs(Service::FULL_RETENTION_PLAYER_PREFS_KEY));
  }
  // The backend copy of the streak, read straight through the library.
  std::optional<FullRetentionData> Remote() {
    std::optional<services::backend::GetUserDataResult> result;
    services::backend::GetUserDataRequest request;
    request.keys = {std::string(Service::FULL_RETENTION_PLAYER_PREFS_KEY)};
    // The answer comes in a later tick. The error callback is empty, so a failed read shows up as
    // the wait running out and the expectation below failing.
    client->GetUserData(
        request, [&](const auto& r) { result = r; }, [](const auto&) {});
    EXPECT_TRUE(TickUntil([&] { return result.has_value(); }));
    if (!result) return std::nullopt;
    auto it = result->data.find(std::string(Service::FULL_RETENTION_PLAYER_PREFS_KEY));
    // A key that was never written is not an error: the read succeeds and simply has no entry for
    // it.
    if (it == result->data.end()) return std::nullopt;
    return FullRetentionData::FromJsonText(it->second.value);
  }
  void StoreRemote(const FullRetentionData& d) {
    services::backend::UpdateUserDataRequest request;
    request.data[std::string(Service::FULL_RETENTION_PLAYER_PREFS_KEY)] = d.ToJsonText();
    bool done = false;
    // Both callbacks end the wait, so the helper returns after a failure as well as after a
    // success.
    client->UpdateUserData(
        request, [&](const auto&) { done = true; }, [&](const auto&) { done = true; });
    ASSERT_TRUE(TickUntil([&] { return done; }));
  }
  // Moves the device and backend clocks and signs in again, as a return to the game does.
  void ReturnAt(engine::WallTime t) {
    clock().Set(t);
    // The new sign-in follows the clock change, so that the session belongs to the new time.
    SignIn(kPlayer);
  }
  static constexpr const char* kPlayer = "retention-player";
  // Runs one full-retention check to its end.
  void CheckFull(Service& s) {
    s.LogFullRetention(clock().Now());
    ASSERT_TRUE(TickUntil([&] { return !s.CheckInFlight(); }));
    // The predicate never becomes true, so this runs to its limit on purpose, and its result is
    // ignored.
    TickUntil([] { return false; }, 1);  // the backend write lands
  }
  // Stored dates hold whole seconds, so expected times are rounded down in the same way before
  // they are compared.
  static engine::WallTime Seconds(engine::WallTime t) { return std::chrono::floor<std::chrono::seconds>(t); }

  std::shared_ptr<services::analytics::CallRecorder> recorder;
  FacebookAnalyticsEventLogger social;
  AutoRepeaterFabric fabric;
  engine::WallTime now;
};

// With no marker and no streak stored there is nothing to count from, so the first check reports
// nothing and only stores its starting points.
TEST_F(RetentionEventLoggerServiceTest, TheFirstCheckOnlyPlantsTheMarkersAndStartsAStreakEverywhere) {
  Service service(&social, &fabric);
  service.LogRetention(now - hours(5));
  ASSERT_TRUE(TickUntil([&] { return !service.CheckInFlight(); }));
  TickUntil([] { return false; }, 1);
  EXPECT_TRUE(Events().empty());
  // The return marker is set one day before the check, while the streak below starts at the check
  // itself.
  EXPECT_EQ(Prefs(Service::RETURN_RETENTION_PLAYER_PREFS_KEY), RetentionDateText(now - kDay));
  auto local = Local();
  ASSERT_TRUE(local);
  EXPECT_EQ(local->StartFullRetentionDate(), Seconds(now));
  EXPECT_EQ(local->LastFullRetentionDate(), Seconds(now));
  auto remote = Remote();
  ASSERT_TRUE(remote);
  // The same text in both places shows that the new streak was written to the backend and not just
  // kept locally.
  EXPECT_EQ(remote->ToJsonText(), local->ToJsonText());
  // ISO 8601, members in the stored order.
  EXPECT_EQ(local->ToJsonText(), "{\"startFullRetentionDate\":\"" + engine::FormatIso8601(Seconds(now)) +
                                     "\",\"lastFullRetentionDate\":\"" + engine::FormatIso8601(Seconds(now)) +
                                     "\"}");
}

// The marker moves to registration plus the whole days passed, not to the time of the check. After
// 3 days 2 hours that is 3 days, so it lands 2 hours before now, and the event is d2 because d7
// needs 6 days. A marker 3 hours old stops the report and stays as it is. Registration 10 hours
// ago gives 0 days: no event, but the marker moves to the registration time.
TEST_F(RetentionEventLoggerServiceTest, ReturnRetentionReportsOncePerDayCountedFromRegistration) {
  struct Case {
    const char* what;
    engine::WallTime registered;
    std::optional<engine::WallTime> marker;
    const char* event;  // "" for none
    std::optional<engine::WallTime> markerAfter;
  };
  const Case cases[] = {
      {"3 days 2 hours", now - kDay * 3 - hours(2), now - hours(30), "fb_mobile_d2_retention",
       now - kDay * 3 - hours(2) + kDay * 3},
      {"40 days", now - kDay * 40, now - kDay * 2, "fb_mobile_d35_retention", now},
      {"a marker of today", now - kDay * 9, now - hours(3), "", now - hours(3)},
      {"registered today", now - hours(10), now - hours(30), "", now - hours(10)},
      {"no marker yet", now - kDay * 9, std::nullopt, "", now - kDay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder->Clear();
    // The marker outlives the service object, so it is removed or the previous row would decide
    // the result of this one.
    engine::PlayerPrefs::DeleteKey(Service::RETURN_RETENTION_PLAYER_PREFS_KEY);
    Service service(&social, &fabric);
    if (c.marker) service.SetLastReturnRetentionDate(*c.marker);
    service.LogReturnRetention(c.registered, now);
    // An empty string in the row begins with the terminating zero, which selects the empty list of
    // events.
    EXPECT_EQ(Events(), *c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
    EXPECT_EQ(ParseRetentionDate(Prefs(Service::RETURN_RETENTION_PLAYER_PREFS_KEY)), Seconds(*c.markerAfter));
  }
}

// The start is 150 hours back and the last counted day 30 hours back. One day has passed since
// then, so the last day moves by 24 hours to 6 hours before now; from the start to there is 144
// hours, which is 6 days and gives d6.
TEST_F(RetentionEventLoggerServiceTest, AReturnADayAfterTheLastCountedDayReportsTheStreakDay) {
  StoreLocal(now - kDay * 5 - hours(30), now - hours(30));
  Service service(&social, &fabric);
  CheckFull(service);
  EXPECT_EQ(Events(), std::vector<std::string>{"fb_mobile_d6_full_retention"});
  auto local = Local();
  ASSERT_TRUE(local);
  // The last day advances by a whole day and not to the current time, which keeps it a whole
  // number of days from the start.
  EXPECT_EQ(local->LastFullRetentionDate(), Seconds(now - hours(6)));
  EXPECT_EQ(local->StartFullRetentionDate(), Seconds(now - kDay * 5 - hours(30)));
  ASSERT_TRUE(Remote());
  EXPECT_EQ(Remote()->ToJsonText(), local->ToJsonText());

  // Later the same day: the local copy is fresh, nothing more is sent or read.
  recorder->Clear();
  transport->Clear();
  // The last counted day is now 8 hours old, less than a day, so the local copy decides alone and
  // the backend is not read.
  ReturnAt(now + hours(2));
  CheckFull(service);
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(transport->Operations(std::string(services::backend::op::kGetUserData)).empty());
}

TEST_F(RetentionEventLoggerServiceTest, AGapOfTwoDaysStartsANewStreakThatCountsAgainTheNextDay) {
  // The last counted day is 50 hours back, so one full day was missed and the old streak of more
  // than 7 days cannot go on.
  StoreLocal(now - kDay * 10, now - hours(50));
  Service service(&social, &fabric);
  CheckFull(service);
  EXPECT_TRUE(Events().empty());
  auto local = Local();
  ASSERT_TRUE(local);
  // Both dates restart at the check, which makes this day 0 of the new streak; day 0 has no event.
  EXPECT_EQ(local->StartFullRetentionDate(), Seconds(now));
  EXPECT_EQ(local->LastFullRetentionDate(), Seconds(now));

  // After 26 hours one day has passed and the last day becomes now plus 24 hours, giving d1. At 50
  // hours it is again 26 hours old and moves to now plus 48, giving d2.
  ReturnAt(now + hours(26));
  CheckFull(service);
  EXPECT_EQ(Events(), std::vector<std::string>{"fb_mobile_d1_full_retention"});
  ReturnAt(now + hours(50));
  CheckFull(service);
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"fb_mobile_d1_full_retention", "fb_mobile_d2_full_retention"}));
}

// Three kinds of useless local text are tried: empty, not JSON, and JSON whose dates cannot be
// read. Each must lead to the backend copy instead of a new streak.
TEST_F(RetentionEventLoggerServiceTest, AStaleOrUnreadableLocalCopyContinuesTheBackendStreak) {
  const std::string locals[] = {"", "not json",
                                R"({"startFullRetentionDate":"yesterday","lastFullRetentionDate":""})"};
  for (const std::string& text : locals) {
    SCOPED_TRACE(text);
    recorder->Clear();
    // Written again for each text, because a check moves the backend streak forward. The start is
    // 97 hours back and the last day 25; adding one day gives 1 hour back, which is 96 hours or 4
    // days from the start, hence d4.
    StoreRemote(Record(now - kDay * 3 - hours(25), now - hours(25)));
    engine::PlayerPrefs::SetString(Service::FULL_RETENTION_PLAYER_PREFS_KEY, text);
    Service service(&social, &fabric);
    CheckFull(service);
    EXPECT_EQ(Events(), std::vector<std::string>{"fb_mobile_d4_full_retention"});
    ASSERT_TRUE(Local());
    EXPECT_EQ(Local()->LastFullRetentionDate(), Seconds(now - hours(1)));
  }
}

TEST_F(RetentionEventLoggerServiceTest, DatesInTheOlderGeneralFormatStillRead) {
  // The older format is written in local time, so the moment is converted before formatting;
  // reading it back must give the same moment to the second.
  auto local = engine::ToLocal(clock(), now - hours(30));
  auto text = engine::FormatDateTime(local, engine::kGeneralDateTimePattern);
  ASSERT_TRUE(text);
  engine::PlayerPrefs::SetString(Service::RETURN_RETENTION_PLAYER_PREFS_KEY, *text);
  Service service(&social, &fabric);
  // Registration 7 days and 1 hour ago counts as 7 whole days, and the 30-hour-old marker lets the
  // report through, which shows that the old text was understood.
  service.LogReturnRetention(now - kDay * 7 - hours(1), now);
  EXPECT_EQ(Events(), std::vector<std::string>{"fb_mobile_d7_retention"});
  EXPECT_EQ(ParseRetentionDate(*text), Seconds(now - hours(30)));
  // Neither a day nor a month can be 45, nor an hour 99; such text gives no date instead of an
  // adjusted one.
  EXPECT_EQ(ParseRetentionDate("13/45/2020 99:00:00"), std::nullopt);
}

// Runs the service as a scene does, bound in a container and started by the account signal, first
// with a working backend and then without one.
TEST_F(RetentionEventLoggerServiceTest, ChecksOnTheSignalRunOneAtATimeAndABackendFailureEndsTheCheck) {
  engine::Container scene;
  scene.Bind<CustomSignal>()
      .WithId(std::string(CommonDefinitions::CustomSignalIDs::UserAccountInfoUpdated))
      .AsCached();
  FixedRegistrationDate registered;
  registered.date = now - kDay * 8;
  // The cast hands over a pointer of the interface type, which is the type the service depends on.
  scene.Bind<IUserRegistrationDateSource>().FromInstance(
      static_cast<IUserRegistrationDateSource*>(&registered));
  scene.Bind<FacebookAnalyticsEventLogger>().FromInstance(&social);
  scene.Bind<AutoRepeaterFabric>().FromInstance(&fabric);
  // NonLazy has the service built with the scene and not at its first use, so that it can be
  // listening before the signal fires.
  scene.Bind<Service>().AsSingle().NonLazy();
  scene.Start();
  scene.InitializeAll();
  Service* service = scene.Resolve<Service>();
  // The start is 73 hours back and the last day 25, so the check counts to 1 hour before now: 72
  // hours, day 3. It is stored on the backend only, which makes the check wait for a read.
  StoreRemote(Record(now - kDay * 2 - hours(25), now - hours(25)));
  service->SetLastReturnRetentionDate(now - kDay * 2);

  CustomSignal& updated =
      *scene.Resolve<CustomSignal>(CommonDefinitions::CustomSignalIDs::UserAccountInfoUpdated);
  updated.Invoke();
  // This signal must not start a second check: a single pair of events is expected below, the
  // return event first and the streak event after the backend has answered.
  updated.Invoke();  // while the first still waits for the backend
  ASSERT_TRUE(TickUntil([&] { return !service->CheckInFlight(); }));
  TickUntil([] { return false; }, 1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"fb_mobile_d7_retention", "fb_mobile_d3_full_retention"}));

  // Without a backend the read fails after its retries and the check ends without a report.
  recorder->Clear();
  // Without the local streak the check has to ask the backend, which the next line takes away.
  engine::PlayerPrefs::DeleteKey(Service::FULL_RETENTION_PLAYER_PREFS_KEY);
  PlayfabClientLibrary::Reset();
  updated.Invoke();
  ASSERT_TRUE(TickUntil([&] { return !service->CheckInFlight(); }));
  // The return report is silent too: the first check moved its marker to registration plus 8 days,
  // which is now.
  EXPECT_TRUE(Events().empty());
  // A failed read must not be taken for an absent streak, so no new streak is started and nothing
  // is stored locally.
  EXPECT_FALSE(Local());
  EXPECT_GE(Logged("GetFullRetentionData failed, cuz"), 1);
}

}  // namespace
}  // namespace tickle

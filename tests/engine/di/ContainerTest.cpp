/*
 * Exercises the dependency container through small local types: which binding answers a request,
 * how many instances exist, when they are created, injected, initialised and destroyed, and what
 * gets logged. A test binds types, then resolves them or calls Start, and reads the outcome from
 * pointers, from the console captured by the fixture or from the log that Tracked writes. Objects
 * receive dependencies in Inject or through a constructor taking a Resolver. Checks that nothing
 * was logged depend on order, because the console keeps earlier lines within a test.
 */
#include "engine/di/Container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

struct IA {
  virtual ~IA() = default;
  virtual int A() = 0;
};
struct IB {
  virtual ~IB() = default;
  virtual int B() = 0;
};
// Inherits two interfaces, so its IA and IB pointers refer to different parts of one object; the
// tests cast both back to Both before comparing.
struct Both : IA, IB {
  int A() override { return 1; }
  int B() override { return 2; }
};

struct Config {
  int attempts = 5;
};
struct UsesConfig : IInjectable {
  Config* config = nullptr;
  void Inject(const Resolver& r) override { config = r.Resolve<Config>(); }
};
struct OtherUser : IInjectable {
  Config* config = nullptr;
  void Inject(const Resolver& r) override { config = r.Resolve<Config>(); }
};

// Records its life in a log reached through a static pointer. The constructor and destructor both
// write to it, so log must be set before the first instance is made and stay valid until the last
// is gone.
struct Tracked : IInitializable, IDisposable {
  static inline Log* log = nullptr;
  std::string name;
  Tracked() : name("t") { log->push_back("ctor"); }
  void Initialize() override { log->push_back("init"); }
  void Dispose() override { log->push_back("dispose"); }
  ~Tracked() override { log->push_back("dtor"); }
};

struct NeedsResolver {
  IA* a;
  explicit NeedsResolver(const Resolver& r) : a(r.Resolve<IA>()) {}
};

class ContainerTest : public testing::EngineFixture {};

TEST_F(ContainerTest, OneInstanceServesSeveralInterfaces) {
  Container c;
  c.Bind<IA, IB>().To<Both>().AsSingle();
  IA* a = c.Resolve<IA>();
  IB* b = c.Resolve<IB>();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(dynamic_cast<Both*>(a), dynamic_cast<Both*>(b));
  EXPECT_EQ(a->A() + b->B(), 3);
}

TEST_F(ContainerTest, AsSingleSharesAcrossBindingsAndAsCachedDoesNot) {
  Container c;
  c.Bind<IA>().To<Both>().AsSingle();
  // A second AsSingle binding to Both reuses the instance of the first. AsCached keeps one
  // instance per binding instead: x and y give different objects, while asking twice for x gives
  // the same one.
  c.Bind<IB>().To<Both>().AsSingle();
  EXPECT_EQ(dynamic_cast<Both*>(c.Resolve<IA>()), dynamic_cast<Both*>(c.Resolve<IB>()));
  Container d;
  d.Bind<Config>().WithId("x").AsCached();
  d.Bind<Config>().WithId("y").AsCached();
  EXPECT_NE(d.Resolve<Config>("x"), d.Resolve<Config>("y"));
  EXPECT_EQ(d.Resolve<Config>("x"), d.Resolve<Config>("x"));
}

TEST_F(ContainerTest, IdsAndConditionsSelectTheBinding) {
  Container c;
  Config general, special;
  special.attempts = 1;
  c.Bind<Config>().FromInstance(&general);
  // The conditional binding wins inside UsesConfig. OtherUser and the direct Resolve do not meet
  // the condition and get general.
  c.Bind<Config>().FromInstance(&special).WhenInjectedInto<UsesConfig>();
  c.Bind<UsesConfig>().AsSingle();
  c.Bind<OtherUser>().AsSingle();
  EXPECT_EQ(c.Resolve<UsesConfig>()->config, &special);
  EXPECT_EQ(c.Resolve<OtherUser>()->config, &general);
  EXPECT_EQ(c.Resolve<Config>(), &general);
}

TEST_F(ContainerTest, MissingBindingLogsAndResolvesNullButTryResolveIsSilent) {
  Container c;
  // The silent lookup comes first: once Resolve has logged the missing type, the console could no
  // longer show that TryResolve said nothing.
  EXPECT_EQ(c.TryResolve<Config>(), nullptr);
  EXPECT_FALSE(ConsoleContains("Config"));
  EXPECT_EQ(c.Resolve<Config>("id"), nullptr);
  EXPECT_TRUE(ConsoleContains("Config"));
}

TEST_F(ContainerTest, IfNotBoundKeepsTheFirstBinding) {
  Container c;
  Config a, b;
  c.Bind<Config>().FromInstance(&a);
  c.Bind<Config>().FromInstance(&b).IfNotBound();
  EXPECT_EQ(c.Resolve<Config>(), &a);
}

// A default handed over as an owned instance and dropped is freed, not leaked.
TEST_F(ContainerTest, ADroppedOwnedDefaultIsDestroyedAtOnce) {
  Log log;
  Tracked::log = &log;
  {
    Tracked kept;  // outlives the container, which disposes of it
    Container c;
    c.Bind<Tracked>().FromInstance(&kept);
    // IfNotBound finds Tracked already bound and drops this binding together with the instance it
    // owns. That gives the single dtor counted below, while kept is still alive.
    c.Bind<Tracked>().FromInstance(std::make_unique<Tracked>()).IfNotBound();
    EXPECT_EQ(c.Resolve<Tracked>(), &kept);
    EXPECT_EQ(std::count(log.begin(), log.end(), "dtor"), 1) << ::testing::PrintToString(log);
  }
  // Cleared only after the inner block, because kept writes its own dtor entry on leaving it; the
  // pointer must not outlast the local log.
  Tracked::log = nullptr;
}

TEST_F(ContainerTest, NonLazyInitializeDisposeAndDestroyInOrder) {
  Log log;
  Tracked::log = &log;
  {
    Container c;
    c.Bind<Tracked>().AsSingle().NonLazy();
    // Binding makes nothing, even with NonLazy; Start creates the object and InitializeAll
    // initialises it. Leaving the block destroys the container, which disposes of the object
    // before deleting it.
    EXPECT_TRUE(log.empty());
    c.Start();
    EXPECT_EQ(log, (Log{"ctor"}));
    c.InitializeAll();
    c.InitializeAll();  // once only
    EXPECT_EQ(log, (Log{"ctor", "init"}));
  }
  EXPECT_EQ(log, (Log{"ctor", "init", "dispose", "dtor"}));
}

// A test's next case binds and starts a container that was shut down: what it makes then is
// destroyed at the next shut-down, as the first set was.
TEST_F(ContainerTest, AShutDownContainerMayBeBoundAndStartedAgain) {
  Log log;
  Tracked::log = &log;
  {
    Container c;
    for (int round = 0; round < 2; ++round) {
      c.Bind<Tracked>().AsSingle().NonLazy();
      c.Start();
      c.Shutdown();
    }
  }
  // No init appears because InitializeAll is not called, yet Dispose still runs. The container's
  // own destruction adds no entries, since Shutdown has already destroyed what it made.
  EXPECT_EQ(log, (Log{"ctor", "dispose", "dtor", "ctor", "dispose", "dtor"}));
}

TEST_F(ContainerTest, ConstructorInjectionAndFactories) {
  Container c;
  c.Bind<IA>().To<Both>().AsSingle();
  c.Bind<NeedsResolver>().AsSingle();
  c.Bind<Config>()
      .FromMethod([](const Resolver&) {
        auto cfg = std::make_unique<Config>();
        cfg->attempts = 9;
        return cfg;
      })
      .AsSingle();
  EXPECT_NE(c.Resolve<NeedsResolver>()->a, nullptr);
  // 9 differs from the default of 5, which shows that the object came from the factory.
  EXPECT_EQ(c.Resolve<Config>()->attempts, 9);
}

// A type with only a constructor of its own can still be bound from an instance or a factory.
struct NoDefault {
  explicit NoDefault(int v) : value(v) {}
  int value;
};

TEST_F(ContainerTest, TypesWithoutDefaultConstructorBindFromInstanceOrFactory) {
  Container c;
  NoDefault given(3);
  c.Bind<NoDefault>().FromInstance(&given).AsSingle();
  c.Bind<NoDefault>()
      .WithId("made")
      .FromMethod([](const Resolver&) { return std::make_unique<NoDefault>(4); })
      .AsCached();
  EXPECT_EQ(c.Resolve<NoDefault>()->value, 3);
  EXPECT_EQ(c.Resolve<NoDefault>("made")->value, 4);
  // No source is given and the type has no default constructor, so nothing could be made. The
  // complaint comes from the binding statement itself, before anything resolves it.
  c.Bind<NoDefault>().WithId("nothing");
  EXPECT_TRUE(ConsoleContains("cannot make needs To, FromInstance or FromMethod"));
}

TEST_F(ContainerTest, QueuedObjectsAreInjectedAtStart) {
  Container c;
  Config cfg;
  c.Bind<Config>().FromInstance(&cfg);
  UsesConfig u;
  // The object is only noted here and filled in by Start, so u must still exist at that point.
  c.QueueForInject(u);
  EXPECT_EQ(u.config, nullptr);
  c.Start();
  EXPECT_EQ(u.config, &cfg);
  UsesConfig late;
  c.QueueForInject(late);  // after the start: at once
  EXPECT_EQ(late.config, &cfg);
}

struct Analytics {
  virtual ~Analytics() = default;
  virtual std::string Name() = 0;
};
struct NullAnalytics : Analytics {
  std::string Name() override { return "null"; }
};
struct RealAnalytics : Analytics {
  std::string Name() override { return "real"; }
};
struct Late {
  int value = 3;
};
// Says its dependencies once: two required, two optional, one looked up at first use.
struct Consumer : IInjectable {
  Config* config = nullptr;
  IA* a = nullptr;
  IB* b = nullptr;
  Analytics* analytics = nullptr;
  // A Lazy is given the means to look up, not the object, so Inject can run while Late is still
  // unbound. A failed lookup is logged for late but not for maybeLate, which is registered as
  // optional.
  Lazy<Late> late;
  Lazy<Late> maybeLate;
  void Inject(const Resolver& r) override {
    r.Required(config, a);
    r.Optional(b, analytics, maybeLate);
    r.Lazy(late);
  }
};

TEST_F(ContainerTest, RequiredOptionalAndLazyDependenciesAreSaidOnce) {
  Container c;
  Config cfg;
  c.Bind<Config>().FromInstance(&cfg);
  c.Bind<Consumer>().AsSingle();
  auto* consumer = c.Resolve<Consumer>();
  ASSERT_NE(consumer, nullptr);
  EXPECT_EQ(consumer->config, &cfg);
  EXPECT_EQ(consumer->a, nullptr);  // required and missing: logged
  EXPECT_TRUE(ConsoleContains("IA"));
  EXPECT_EQ(consumer->b, nullptr);  // optional and missing: silent
  EXPECT_FALSE(ConsoleContains("IB"));
  EXPECT_EQ(consumer->analytics, nullptr);

  // Bound only after the injection: a lazy one still finds it at its first use.
  c.Bind<Late>().AsSingle();
  // Testing the Lazy already performs the lookup, so Late has to be bound before this line.
  ASSERT_TRUE(consumer->late);
  EXPECT_EQ(consumer->late->value, 3);
  EXPECT_EQ(consumer->late.Get(), consumer->maybeLate.Get());
  EXPECT_EQ(consumer->late.Get(), c.Resolve<Late>());
}

// Optional dependencies looked up by id, beside one without: a signal-like Config under "Ended",
// an IA under "Pause" only when injected into ById.
struct ById : IInjectable {
  Config* ended = nullptr;
  IA* pause = nullptr;
  Analytics* analytics = nullptr;
  void Inject(const Resolver& r) override {
    // A string in second place is taken as the id, unlike the list of targets that Consumer
    // passes. It may be a literal or a std::string.
    r.Optional(ended, "Ended");
    r.Optional(pause, std::string("Pause"));
    r.Optional(analytics);
  }
};

TEST_F(ContainerTest, OptionalByIdFindsOnlyTheTypeBoundUnderThatIdAndIsSilentOtherwise) {
  struct Case {
    const char* name;
    std::function<void(Container&, Config&)> bind;
    bool endedFound, pauseFound;
  };
  // A lookup by id needs both the id and the type to match. A binding without an id does not stand
  // in for one, and "Ended" bound to IA does not satisfy a request for Config.
  const std::vector<Case> cases = {
      {"both bound under their ids",
       [](Container& c, Config& cfg) {
         c.Bind<Config>().WithId("Ended").FromInstance(&cfg);
         c.Bind<IA>().WithId("Pause").To<Both>().AsCached();
       },
       true, true},
      {"nothing bound", [](Container&, Config&) {}, false, false},
      {"bound without an id",
       [](Container& c, Config& cfg) {
         c.Bind<Config>().FromInstance(&cfg);
         c.Bind<IA>().To<Both>().AsCached();
       },
       false, false},
      {"bound under other ids",
       [](Container& c, Config& cfg) {
         c.Bind<Config>().WithId("Started").FromInstance(&cfg);
         c.Bind<IA>().WithId("Resume").To<Both>().AsCached();
       },
       false, false},
      {"the ids bound to other types",
       [](Container& c, Config&) {
         c.Bind<IA>().WithId("Ended").To<Both>().AsCached();
         c.Bind<Config>().WithId("Pause").AsCached();
       },
       false, false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // The console keeps lines from earlier cases, so silence is judged by the count not growing
    // rather than by an empty console.
    const auto linesBefore = console().size();
    Container c;
    Config cfg;
    tc.bind(c, cfg);
    c.Bind<ById>().AsSingle();
    auto* user = c.Resolve<ById>();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->ended, tc.endedFound ? &cfg : nullptr);
    EXPECT_EQ(user->pause != nullptr, tc.pauseFound);
    if (user->pause) EXPECT_EQ(user->pause->A(), 1);
    EXPECT_EQ(user->analytics, nullptr);
    EXPECT_EQ(console().size(), linesBefore) << console().back().message;
  }
}

TEST_F(ContainerTest, ALazyDependencyMissingAtFirstUseIsLoggedOnceAndFoundOnceBound) {
  Container c;
  c.Bind<Consumer>().AsSingle();
  auto* consumer = c.Resolve<Consumer>();
  // The missing Config and IA of Consumer are logged as well, so only lines naming Late are
  // counted, before and after.
  const auto errorsBefore = std::count_if(console().begin(), console().end(), [](auto& l) {
    return l.message.find("Late") != std::string::npos;
  });
  EXPECT_EQ(consumer->maybeLate.Get(), nullptr);  // optional: silent
  EXPECT_EQ(consumer->late.Get(), nullptr);
  EXPECT_EQ(consumer->late.Get(), nullptr);
  const auto errorsAfter = std::count_if(console().begin(), console().end(),
                                         [](auto& l) { return l.message.find("Late") != std::string::npos; });
  EXPECT_EQ(errorsAfter - errorsBefore, 1);
  // A failed lookup is not final: once Late is bound, the same Lazy finds it. Only the repeated
  // log line is held back after the first failure.
  c.Bind<Late>().AsSingle();
  EXPECT_NE(consumer->late.Get(), nullptr);
  // A Lazy that no Inject has filled has nothing to ask and gives null.
  Lazy<Late> unfilled;
  EXPECT_EQ(unfilled.Get(), nullptr);
}

// An installer binds a default for an optional service unless the scene bound the real one, so
// the code behind it never tests for null.
void InstallAnalytics(Container& c) { c.Bind<Analytics>().To<NullAnalytics>().AsSingle().IfNotBound(); }

TEST_F(ContainerTest, AnInstallersIfNotBoundDefaultYieldsToTheBoundServiceAndFillsTheGapOtherwise) {
  {
    Container c;
    // The real service is bound before the installer runs, so that IfNotBound finds it and drops
    // the default.
    c.Bind<Analytics>().To<RealAnalytics>().AsSingle();
    InstallAnalytics(c);
    c.Bind<Consumer>().AsSingle();
    EXPECT_EQ(c.Resolve<Consumer>()->analytics->Name(), "real");
  }
  {
    Container c;
    InstallAnalytics(c);
    c.Bind<Consumer>().AsSingle();
    EXPECT_EQ(c.Resolve<Consumer>()->analytics->Name(), "null");
  }
}

struct CycleA;
struct CycleB : IInjectable {
  CycleA* a = nullptr;
  void Inject(const Resolver& r) override;
};
struct CycleA : IInjectable {
  CycleB* b = nullptr;
  void Inject(const Resolver& r) override { b = r.Resolve<CycleB>(); }
};
void CycleB::Inject(const Resolver& r) { a = r.Resolve<CycleA>(); }

TEST_F(ContainerTest, CircularDependencyIsReportedNotRecursedForever) {
  Container c;
  c.Bind<CycleA>().AsSingle();
  c.Bind<CycleB>().AsSingle();
  // Resolving CycleA injects it, which resolves CycleB, whose Inject asks for CycleA again. The
  // container notices the repeat, logs it and still returns the outer object, instead of recursing
  // until the stack runs out.
  auto* a = c.Resolve<CycleA>();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(ConsoleContains("circular"));
}

}  // namespace
}  // namespace engine

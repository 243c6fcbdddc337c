/*
 * Checks when scenes, game objects and components receive their callbacks, by letting small test
 * components append text to one shared vector and comparing the whole sequence. The fixture owns
 * that vector and the components hold a raw pointer to it, filled in after AddComponent, so
 * objects are set up inside a build, a prefab builder or a scene builder that holds the callbacks
 * back. The tests drive frames by hand with Tick and TickFrames, which lets them look at the state
 * between two frames. The later tests register scene builders by name and follow a load through
 * installers, injection, Awake, Initialize and Start.
 */
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Writes its id and the callback name for each lifecycle call. The log pointer is used without a
// null check, so it must be set before the first callback runs.
struct Recorder : Component {
  Log* log = nullptr;
  std::string id;
  void Awake() override { log->push_back(id + ".Awake"); }
  void OnEnable() override { log->push_back(id + ".OnEnable"); }
  void Start() override { log->push_back(id + ".Start"); }
  void Update() override { log->push_back(id + ".Update"); }
  void LateUpdate() override { log->push_back(id + ".LateUpdate"); }
  void OnDisable() override { log->push_back(id + ".OnDisable"); }
  void OnDestroy() override { log->push_back(id + ".OnDestroy"); }
};

struct Quiet : Component {};

class SceneTest : public testing::EngineFixture {
 protected:
  // Fills the fields only after AddComponent has returned. On an active object it therefore needs
  // a build or a prefab builder around it, or Awake would write through a null log.
  Recorder& Add(GameObject& g, std::string id) {
    auto& r = g.AddComponent<Recorder>();
    r.log = &log;
    r.id = std::move(id);
    return r;
  }
  Log log;
};

TEST_F(SceneTest, LifecycleOfAComponentAddedAtRunTime) {
  auto& g = CreateGameObject("g");
  // Awake and OnEnable come inside AddComponent, before the fields are set here, so set the
  // log through a build instead.
  Scenes().BeginBuild();
  Add(g, "a");
  Scenes().EndBuild();
  EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable"}));
  // Start is not part of the build: it waits for the first frame and runs there ahead of Update.
  Tick();
  EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
  log.clear();
  g.SetActive(false);
  // The object is inactive for this whole frame, so no Update is logged. Switching it back on
  // repeats OnEnable but not Awake.
  Tick();
  g.SetActive(true);
  EXPECT_EQ(log, (Log{"a.OnDisable", "a.OnEnable"}));
  log.clear();
  Destroy(&g);
  EXPECT_EQ(log, Log{});  // destruction waits for the end of the frame
  Tick();
  // The object marked for destruction still gets its Update and LateUpdate in this frame, and
  // OnDisable comes before OnDestroy. Start is absent because it already ran before the object was
  // switched off.
  EXPECT_EQ(log, (Log{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(SceneTest, ChildrenOfAnInactiveParentWaitForActivation) {
  auto& parent = CreateGameObject("p");
  parent.SetActive(false);
  auto& child = parent.AddChild("c");
  Scenes().BeginBuild();
  Add(child, "c");
  Scenes().EndBuild();
  // activeSelf is the object's own flag, while activeInHierarchy also depends on its ancestors.
  // The child is switched on itself but held back by its parent.
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  Tick();
  EXPECT_TRUE(log.empty());
  parent.SetActive(true);
  // The postponed Awake and OnEnable run inside SetActive itself, before the next Tick.
  EXPECT_EQ(log, (Log{"c.Awake", "c.OnEnable"}));
  Tick();
  EXPECT_EQ(log.back(), "c.LateUpdate");
}

TEST_F(SceneTest, DisabledComponentGetsAwakeButNotOnEnableOrUpdate) {
  auto& g = CreateGameObject("g");
  Scenes().BeginBuild();
  auto& r = Add(g, "a");
  // The flag is cleared while the build is still open, so OnEnable has not run yet. Awake needs
  // only an active object and still comes.
  r.SetEnabled(false);
  Scenes().EndBuild();
  Tick();
  EXPECT_EQ(log, (Log{"a.Awake"}));
  r.SetEnabled(true);
  Tick();
  // Start was held back together with OnEnable, so it arrives in the first frame in which the
  // component is enabled, and Awake is not repeated.
  EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(SceneTest, HierarchyQueriesAndSiblingOrder) {
  auto& root = CreateGameObject("root");
  auto& a = root.AddChild("a");
  auto& b = root.AddChild("b");
  auto& c = root.AddChild("c");
  auto& deep = b.AddChild("deep");
  deep.SetActive(false);
  EXPECT_EQ(root.FindChild("b"), &b);
  // Find follows a slash-separated path below the object it is called on and reaches inactive
  // objects too, since deep was switched off above.
  EXPECT_EQ(root.Find("b/deep"), &deep);
  EXPECT_EQ(root.Find("b/missing"), nullptr);
  EXPECT_EQ(c.GetSiblingIndex(), 2);
  // The order changes from a, b, c to c, a, b, which moves a from index 0 to 1.
  c.SetAsFirstSibling();
  EXPECT_EQ(root.GetChild(0), &c);
  EXPECT_EQ(a.GetSiblingIndex(), 1);
  // An index past the end is clamped to the last place: with three children, 99 puts a at index 2
  // and the order becomes c, b, a.
  a.SetSiblingIndex(99);
  EXPECT_EQ(root.GetChild(2), &a);
  deep.SetParent(&a);
  EXPECT_EQ(deep.parent(), &a);
  EXPECT_EQ(b.childCount(), 0u);
  // By now deep hangs below root by way of a, so accepting this parent would make root its own
  // ancestor.
  root.SetParent(&deep);  // a cycle is refused
  EXPECT_EQ(root.parent(), nullptr);
  // A scene lookup starts from the top-level objects, so the path includes root itself. It also
  // shows that the refused call left the tree as it was.
  EXPECT_EQ(Scenes().GetActiveScene().Find("root/a/deep"), &deep);
}

TEST_F(SceneTest, ComponentQueriesAcrossTheTree) {
  auto& root = CreateGameObject("root");
  root.AddComponent<Quiet>();
  auto& mid = root.AddChild("mid");
  auto& leaf = mid.AddChild("leaf");
  auto& q2 = leaf.AddComponent<Quiet>();
  leaf.SetActive(false);
  // The search begins at the object itself, and true admits inactive ones, so leaf finds its own
  // component and not the one on root.
  EXPECT_EQ(leaf.GetComponentInParent<Quiet>(true), &q2);
  // mid has no Quiet of its own, so the search goes on up to root.
  EXPECT_EQ(mid.GetComponentInParent<Quiet>(), root.GetComponent<Quiet>());
  // The component on root counts as well: the result is 1 while the inactive leaf is skipped and 2
  // when it is included.
  EXPECT_EQ(root.GetComponentsInChildren<Quiet>().size(), 1u);
  EXPECT_EQ(root.GetComponentsInChildren<Quiet>(true).size(), 2u);
  EXPECT_EQ(FindObjectsOfType<Quiet>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Quiet>(true).size(), 2u);
  // The list runs from the object upwards, so the nearest component comes first.
  EXPECT_EQ(leaf.GetComponentsInParent<Quiet>(true).front(), &q2);
}

TEST_F(SceneTest, RefsNoticeDestroyedObjects) {
  auto& g = CreateGameObject("g");
  auto& q = g.AddComponent<Quiet>();
  Ref<GameObject> rg(&g);
  Ref<Quiet> rq(&q);
  Destroy(&g);
  EXPECT_TRUE(rg);  // still there until the end of the frame
  Tick();
  EXPECT_FALSE(rg);
  // Only the object was passed to Destroy, yet the reference to its component empties with it.
  EXPECT_FALSE(rq);
  EXPECT_EQ(rq.Get(), nullptr);
}

TEST_F(SceneTest, DelayedDestroyWaitsForScaledTime) {
  auto& g = CreateGameObject("g");
  Ref<GameObject> r(&g);
  Destroy(&g, 0.5f);
  // Four frames of 0.1 reach 0.4, short of the 0.5 delay, and two more reach 0.6. Checking on
  // either side of 0.5 keeps float rounding from deciding the result.
  TickFrames(4, 0.1);
  EXPECT_TRUE(r);
  TickFrames(2, 0.1);
  EXPECT_FALSE(r);
}

TEST_F(SceneTest, PrefabsHoldLifecycleUntilBuiltAndNameTheClone) {
  Prefab prefab{"Item", [this](GameObject& g) {
                  Add(g, "root");
                  Add(g.AddChild("child"), "child");
                }};
  auto& parent = CreateGameObject("parent");
  // Callbacks are held until the builder has returned, so both log pointers are set before the
  // first Awake. The root then gets Awake and OnEnable before the child gets its own.
  auto& clone = Instantiate(prefab, &parent);
  EXPECT_EQ(clone.name(), "Item(Clone)");
  EXPECT_EQ(clone.parent(), &parent);
  EXPECT_EQ(log, (Log{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
}

struct Service : IInitializable {
  Log* log = nullptr;
  void Initialize() override { log->push_back("service.Initialize"); }
};

// CheckDependencies decides whether bindings are made: with ok set to false, the consumer in a
// later test finds no service.
struct Installer : MonoInstaller {
  Log* log = nullptr;
  bool ok = true;
  bool CheckDependencies() override { return ok; }
  void InstallBindings(Container& c) override {
    auto svc = std::make_unique<Service>();
    // The log has to be set before the move below, because svc is empty once the container owns
    // the service.
    svc->log = log;
    c.Bind<Service>().FromInstance(std::move(svc));
    log->push_back("install");
  }
};

struct Consumer : Component, IInjectable {
  Log* log = nullptr;
  Service* service = nullptr;
  void Inject(const Resolver& r) override {
    // service stays null when nothing is bound, which is the case the failed dependency check
    // looks at.
    service = r.TryResolve<Service>();
    log->push_back("consumer.Inject");
  }
  void Awake() override { log->push_back("consumer.Awake"); }
  void Start() override { log->push_back("consumer.Start"); }
};

TEST_F(SceneTest, SceneLoadRunsBuilderInstallersInjectionAwakeInitializeStart) {
  bool installOk = true;
  // The builder captures locals by reference and runs during the load, so they must outlive it.
  // Fields can be set after AddComponent without an explicit build, because Awake comes only after
  // the builder has returned.
  Scenes().RegisterScene("A", [&](Scene& s) {
    auto& ctx = s.CreateObject("Context");
    auto& inst = ctx.AddComponent<Installer>();
    inst.log = &log;
    inst.ok = installOk;
    auto& c = s.CreateObject("Consumer").AddComponent<Consumer>();
    c.log = &log;
  });
  Scenes().RegisterScene("B", [](Scene&) {});
  auto op = Scenes().LoadSceneAsync("A");
  ASSERT_TRUE(op);
  bool completed = false;
  auto sub = op->completed.Subscribe([&](AsyncOperation&) { completed = true; });
  // The load takes two frames: after the first it reports some progress but is not done, and the
  // second activates the scene.
  Tick();
  EXPECT_FALSE(op->isDone());
  EXPECT_GT(op->progress(), 0.f);
  Tick();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completed);
  EXPECT_EQ(Scenes().GetActiveScene().name(), "A");
  EXPECT_EQ(log, (Log{"install", "consumer.Inject", "consumer.Awake"}));
  Tick();
  // Initialize and Start wait for the frame after activation, and services are initialized before
  // components start, so Start can rely on them.
  EXPECT_EQ(log,
            (Log{"install", "consumer.Inject", "consumer.Awake", "service.Initialize", "consumer.Start"}));
  auto* consumer = FindObjectOfType<Consumer>();
  ASSERT_NE(consumer, nullptr);
  EXPECT_NE(consumer->service, nullptr);

  // Single mode: the next load replaces the scene, but kept objects survive.
  auto& kept = Scenes().GetActiveScene().CreateObject("Kept");
  DontDestroyOnLoad(kept);
  Ref<GameObject> keptRef(&kept);
  Ref<Consumer> consumerRef(consumer);
  Scenes().LoadScene("B");  // outside a frame: at once
  EXPECT_EQ(Scenes().GetActiveScene().name(), "B");
  // The raw consumer pointer dangles once scene A is gone, so the test asks the Ref instead.
  EXPECT_FALSE(consumerRef);
  EXPECT_TRUE(keptRef);
}

// Records each scene load it is told of; `selfDestruct` destroys its object on the first.
struct LoadListener : Component {
  Log* log = nullptr;
  std::string id;
  bool selfDestruct = false;
  void OnSceneLoaded(Scene& scene) override {
    log->push_back(id + ".OnSceneLoaded(" + scene.name() + ")");
    // The request comes while the kept objects are still being told of the load, so this also
    // covers a listener that removes itself during that pass.
    if (selfDestruct) Destroy(&gameObject());
  }
};

TEST_F(SceneTest, KeptObjectsAreToldEachFinishedLoadBeforeSceneLoadedFires) {
  Scenes().RegisterScene("A", [&](Scene& s) {
    // An object of the scene itself is not told: it is not a kept one.
    auto& own = s.CreateObject("Own").AddComponent<LoadListener>();
    own.log = &log;
    own.id = "own";
  });
  Scenes().RegisterScene("B", [](Scene&) {});
  auto& keptObject = CreateGameObject("Kept");
  auto& kept = keptObject.AddComponent<LoadListener>();
  kept.log = &log;
  kept.id = "kept";
  auto& child = keptObject.AddChild("Child").AddComponent<LoadListener>();
  child.log = &log;
  child.id = "child";
  DontDestroyOnLoad(keptObject);
  auto& once = CreateGameObject("Once").AddComponent<LoadListener>();
  once.log = &log;
  once.id = "once";
  once.selfDestruct = true;
  DontDestroyOnLoad(once.gameObject());
  auto sub =
      Scenes().sceneLoaded.Subscribe([&](Scene& s) { log.push_back("sceneLoaded(" + s.name() + ")"); });

  auto op = Scenes().LoadSceneAsync("A");
  // These frames finish the load and also carry out the destruction that once asked for, which is
  // why it is missing from the entries for B.
  TickFrames(3);
  ASSERT_TRUE(op->isDone());
  Scenes().LoadScene("B");
  // A parent is told before its child, kept objects follow in the order they were added here, and
  // sceneLoaded fires after the last of them.
  EXPECT_EQ(log,
            (Log{"kept.OnSceneLoaded(A)", "child.OnSceneLoaded(A)", "once.OnSceneLoaded(A)", "sceneLoaded(A)",
                 "kept.OnSceneLoaded(B)", "child.OnSceneLoaded(B)", "sceneLoaded(B)"}));
}

// A load not yet activated can be dropped: it never completes and the loads behind it go on; a
// load that has activated cannot.
TEST_F(SceneTest, APendingLoadCanBeDroppedAndNeverActivates) {
  Scenes().RegisterScene("A", [](Scene&) {});
  Scenes().RegisterScene("B", [](Scene&) {});
  auto sub = Scenes().sceneLoaded.Subscribe([&](Scene& s) { log.push_back(s.name()); });
  auto first = Scenes().LoadSceneAsync("A");
  auto second = Scenes().LoadSceneAsync("B");
  bool firstCompleted = false;
  auto done = first->completed.Subscribe([&](AsyncOperation&) { firstCompleted = true; });
  // One frame is too few to activate a load, so the first one is under way but can still be
  // dropped.
  Tick();
  EXPECT_TRUE(Scenes().CancelLoad(first));
  EXPECT_FALSE(Scenes().CancelLoad(first)) << "dropped once";
  // These frames let the second load finish. If the dropped one still held its place in the queue,
  // the log would stay empty.
  TickFrames(6);
  EXPECT_EQ(log, (Log{"B"}));
  EXPECT_FALSE(firstCompleted);
  EXPECT_FALSE(first->isDone());
  ASSERT_TRUE(second->isDone());
  EXPECT_FALSE(Scenes().CancelLoad(second)) << "an activated load stays";
  EXPECT_FALSE(Scenes().CancelLoad(nullptr));
}

TEST_F(SceneTest, FailedDependencyCheckBindsNothing) {
  Scenes().RegisterScene("A", [&](Scene& s) {
    auto& inst = s.CreateObject("Context").AddComponent<Installer>();
    inst.log = &log;
    inst.ok = false;
    // Inject and Awake write through log, so it must be set even though this test does not compare
    // the log.
    s.CreateObject("Consumer").AddComponent<Consumer>().log = &log;
  });
  Scenes().LoadScene("A");
  auto* consumer = FindObjectOfType<Consumer>();
  ASSERT_NE(consumer, nullptr);
  EXPECT_EQ(consumer->service, nullptr);
}

TEST_F(SceneTest, UnknownSceneIsAnErrorNotAHang) {
  // A null result lets the caller see the failure at once instead of waiting on an operation that
  // cannot finish.
  EXPECT_EQ(Scenes().LoadSceneAsync("Nope"), nullptr);
  EXPECT_TRUE(ConsoleContains("Nope"));
}

TEST_F(SceneTest, ManyObjectsUpdateAndDestroyCleanly) {
  auto& root = CreateGameObject("root");
  for (int i = 0; i < 500; ++i) root.AddChild("c" + std::to_string(i)).AddComponent<Quiet>();
  // Components are counted, not objects: there are 501 objects, but root carries no component, so
  // the count is 500.
  EXPECT_EQ(Scenes().ComponentCount(), 500u);
  Tick();
  // Destroying root alone has to take all 500 children and their components with it.
  Destroy(&root);
  Tick();
  EXPECT_EQ(Scenes().ComponentCount(), 0u);
}

}  // namespace
}  // namespace engine

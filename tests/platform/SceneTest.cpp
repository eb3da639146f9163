/*
 * Writes small scene, template and record files into a temporary folder, loads them through a
 * Harness opened on that folder, and checks the resulting objects or the text of the error.
 * Component types are registered by name before a load that mentions them. Scene errors are read
 * from the world's fatal message or from the log, and they name the file, the object's path and
 * the field. Further tests copy live and template objects, run the built program on a broken
 * scene, and load plain records that belong to no scene.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include <filesystem>

#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "support/Harness.h"

using namespace eng;
using testing_support::Harness;
using testing_support::TempDir;

namespace {

// Has the kinds of field that loading and copying must handle: a reference to an object, one to a
// component, a list of references and a plain value. The names given in Visit are the keys in the
// JSON and also appear in messages, as in "Holder.target".
struct Holder : Component {
    Ref<GameObject> target;
    Ref<Holder> peer;
    std::vector<Ref<Transform>> points;
    int value = 0;
    void Visit(FieldVisitor& v) override {
        Component::Visit(v);
        v("target", target);
        v("peer", peer);
        v("points", points);
        v("value", value);
    }
};

// A component meant to exist once. The one that wakes later finds two and removes its own object,
// so the earlier one stays.
struct Keeper : Component {
    std::string label;
    bool keep = false;
    void Visit(FieldVisitor& v) override {
        v("label", label);
        v("keep", keep);
    }
    void Awake() override {
        // The search counts this component as well, so a result of 1 means it is alone.
        if (FindObjectsOfType<Keeper>().size() > 1) {
            DestroyImmediate(gameObject());
            // Nothing below may run for a component whose object has just been destroyed, least of
            // all marking that object to be kept.
            return;
        }
        if (keep) DontDestroyOnLoad(gameObject());
    }
};

struct SceneTest : ::testing::Test {
    TempDir content;
    std::unique_ptr<Harness> h;
    void SetUp() override {
        RegisterComponent<Holder>("Holder");
        RegisterComponent<Keeper>("Keeper");
        // References are paths that begin at the template's root, and "#Holder" picks the
        // component on that object. Boat names Mast and Mast names Boat, so a reference has to be
        // able to reach an object that appears later in the text.
        content.Write("prefabs/Boat.json", R"({
          "name": "Boat", "components": [{"type": "Holder", "target": "Boat/Mast", "peer": "Boat/Mast#Holder",
                                          "points": ["Boat/Mast", "Boat"], "value": 1}],
          "children": [{"name": "Mast", "transform": {"position": [0, 2, 0]},
                        "components": [{"type": "Holder", "value": 7, "target": "Boat"}]}]
        })");
        // The Spawner's target is the template itself, not an object of the scene, which gives the
        // tests a template to copy from.
        content.Write("scenes/A.json", R"({"objects": [
          {"name": "Manager", "components": [{"type": "Keeper", "label": "first", "keep": true}]},
          {"name": "OnlyA"},
          {"name": "Spawner", "components": [{"type": "Holder", "target": {"template": "prefabs/Boat"}}]}
        ]})");
        // This Manager meets the one kept from A. The override addresses Mast by its path below
        // the instance's root and replaces the template's 7 with 9.
        content.Write("scenes/B.json", R"({"objects": [
          {"name": "Manager", "components": [{"type": "Keeper", "label": "second", "keep": true}]},
          {"name": "OnlyB"},
          {"name": "Harbour", "template": "prefabs/Boat", "transform": {"position": [5, 0, 0]},
           "overrides": [{"path": "Mast", "type": "Holder", "fields": {"value": 9}}]}
        ]})");
        h = std::make_unique<Harness>(content.str());
    }
};

TEST_F(SceneTest, SwitchKeepsTheSurvivorAndTheNewDuplicateRemovesItself) {
    ASSERT_TRUE(h->Load("A")) << h->world().fatalMessage();
    h->world().scenes().LoadScene("B");
    EXPECT_NE(h->world().Find("OnlyA"), nullptr) << "the switch waits for the end of the frame";
    h->Step();
    EXPECT_EQ(h->world().scenes().activeSceneName(), "B");
    EXPECT_EQ(h->world().Find("OnlyA"), nullptr);
    EXPECT_NE(h->world().Find("OnlyB"), nullptr);
    auto keepers = h->world().FindObjectsOfType<Keeper>();
    ASSERT_EQ(keepers.size(), 1u);
    // The label tells which of the two survived. The count alone would also be 1 if the newcomer
    // had replaced the old one.
    EXPECT_EQ(keepers[0]->label, "first");
    // The template instance carries its override and its internal references.
    GameObject* harbour = h->world().Find("Harbour");
    ASSERT_NE(harbour, nullptr);
    auto* mast = harbour->transform()->Find("Mast");
    ASSERT_NE(mast, nullptr);
    EXPECT_EQ(mast->gameObject()->GetComponent<Holder>()->value, 9);
    // The template writes this reference as "Boat/Mast", yet it reaches the mast of an instance
    // named Harbour. Paths in a template are resolved inside the template and then follow into the
    // instance.
    EXPECT_EQ(harbour->GetComponent<Holder>()->target.get(), mast->gameObject());
}

TEST_F(SceneTest, AsyncLoadKeepsTheCurrentSceneRunningUntilTheSwitch) {
    ASSERT_TRUE(h->Load("A"));
    auto op = h->world().scenes().LoadSceneAsync("B");
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(h->world().Find("OnlyA"), nullptr);
    // One step completes the load: the operation reports done only when the new scene's objects
    // exist.
    h->Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(h->world().Find("OnlyB"), nullptr);
}

TEST_F(SceneTest, TemplateCopiesRemapReferencesIntoTheCopy) {
    ASSERT_TRUE(h->Load("A"));
    // The template is reached through the Spawner's field, as it is not one of the objects of the
    // scene.
    GameObject* tmpl = h->world().Find("Spawner")->GetComponent<Holder>()->target.get();
    ASSERT_NE(tmpl, nullptr);
    EXPECT_TRUE(tmpl->isAsset());
    GameObject* copy = h->world().Instantiate(tmpl, {3, 4, 0}, 0, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    GameObject* mast = copy->transform()->Find("Mast")->gameObject();
    auto* root = copy->GetComponent<Holder>();
    EXPECT_EQ(root->target.get(), mast);
    EXPECT_EQ(root->peer.get(), mast->GetComponent<Holder>());
    ASSERT_EQ(root->points.size(), 2u);
    EXPECT_EQ(root->points[0].get(), mast->transform());
    EXPECT_EQ(root->points[1].get(), copy->transform());
    EXPECT_EQ(mast->GetComponent<Holder>()->target.get(), copy);
    // The copy's root stands at y 4 and the template puts the mast 2 above it, so 4 + 2 = 6.
    EXPECT_NEAR(mast->transform()->position().y, 6, 1e-5);
    // A copy of the live copy: its references follow into the second copy, and a reference
    // to something outside stays shared.
    root->value = 42;
    mast->GetComponent<Holder>()->target = h->world().Find("OnlyA");
    GameObject* second = h->world().Instantiate(copy);
    auto* r2 = second->GetComponent<Holder>();
    // Copying a live object takes its present values, so this is 42 and not the template's 1.
    EXPECT_EQ(r2->value, 42);
    EXPECT_EQ(r2->target.get(), second->transform()->Find("Mast")->gameObject());
    EXPECT_EQ(second->transform()->Find("Mast")->gameObject()->GetComponent<Holder>()->target.get(),
              h->world().Find("OnlyA"));
    // The Spawner's Holder plus a root and a mast for each of the two copies. The template's own
    // two Holders are not counted, because the search covers the world's objects and not assets.
    EXPECT_EQ(h->world().FindObjectsOfType<Holder>().size(), 1u + 2u + 2u);
}

struct BrokenCase {
    const char* name;
    const char* file;
    // Fragments instead of a whole message: a row fixes the file, object, field or reason that
    // matters to it and leaves the rest of the wording free.
    std::vector<std::string> mustMention;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenScene : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenScene, FailsWithFileObjectAndField) {
    RegisterComponent<Holder>("Holder");
    TempDir content;
    content.Write("scenes/Broken.json", GetParam().file);
    // Declares "Pirate" as a tag, so "Pirat" in the table is unknown, while the repeated key row
    // uses a tag that exists and fails only for the repetition.
    content.Write("settings/project.json", R"({"tags": ["Pirate"]})");
    Harness h(content.str());
    EXPECT_FALSE(h.Load("Broken"));
    std::string msg = h.world().fatalMessage();
    EXPECT_EQ(h.world().exitCode(), 2);
    // Every fragment has to appear, in no particular order, and a miss prints the whole message.
    for (const std::string& part : GetParam().mustMention) EXPECT_NE(msg.find(part), std::string::npos) << msg;
    // A load is all or nothing: objects built before the error was found must not remain among the
    // roots.
    EXPECT_TRUE(h.world().Roots().empty()) << "nothing of a broken scene stays behind";
}

// The first row is an escaped string so that its stray comma falls on the second line, which the
// message must name. Paths run from the root, as in 'Root/Kid'. Where a template is missing inside
// a child or a reference, the message has to give both places: where the template is used and
// which file is absent.
const BrokenCase kBroken[] = {
    {"malformed JSON", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}", {"scenes/Broken.json", "malformed JSON", "line 2"}},
    {"unknown component type", R"({"objects": [{"name": "Root", "components": [{"type": "Nope"}]}]})",
     {"scenes/Broken.json", "'Root'", "components[0].type", "unknown component type \"Nope\""}},
    {"unknown field", R"({"objects": [{"name": "Root", "children": [{"name": "Kid", "components": [{"type": "Holder", "bogus": 1}]}]}]})",
     {"'Root/Kid'", "Holder.bogus", "no such field"}},
    {"reference that does not resolve", R"({"objects": [{"name": "Root", "components": [{"type": "Holder", "target": "Root/Missing"}]}]})",
     {"'Root'", "Holder.target", "does not resolve"}},
    {"reference to a component the object lacks", R"({"objects": [{"name": "Root", "components": [{"type": "Holder", "peer": "Other"}]}, {"name": "Other"}]})",
     {"Holder.peer", "has no Holder"}},
    {"value of the wrong kind", R"({"objects": [{"name": "Root", "components": [{"type": "Holder", "value": "seven"}]}]})",
     {"'Root'", "Holder.value", "expected a whole number"}},
    {"missing template", R"({"objects": [{"name": "Root", "template": "prefabs/Nope"}]})", {"prefabs/Nope.json", "missing"}},
    {"unknown tag", R"({"objects": [{"name": "Root", "tag": "Pirat"}]})", {"'Root'", "tag", "unknown tag \"Pirat\""}},
    {"ambiguous sibling names", R"({"objects": [{"name": "Root"}, {"name": "Root"}]})", {"'Root'", "share this path"}},
    {"unknown object key", R"({"objects": [{"name": "Root", "colour": 3}]})", {"'Root'", "colour", "no such field"}},
    {"flag bits that have no name", R"({"objects": [{"name": "Root", "components": [{"type": "Rigidbody2D", "constraints": 8}]}]})",
     {"'Root'", "Rigidbody2D.constraints", "8 is not one of the values"}},
    {"repeated key", R"({"objects": [{"name": "Root", "children": [{"name": "Kid", "tag": "Pirate", "tag": "Untagged"}]}]})",
     {"scenes/Broken.json: duplicate key \"tag\" in objects[0].children[0]"}},
    {"missing template of a child", R"({"objects": [{"name": "Root", "children": [{"name": "Kid", "template": "prefabs/Nope"}]}]})",
     {"scenes/Broken.json: object 'Root/Kid', field 'template': the template \"prefabs/Nope\" cannot be used: "
      "prefabs/Nope.json: the file is missing"}},
    {"missing template in a reference", R"({"objects": [{"name": "Root", "components": [{"type": "Holder", "target": {"template": "prefabs/Nope"}}]}]})",
     {"scenes/Broken.json: object 'Root', field 'Holder.target': the template \"prefabs/Nope\" cannot be used: "
      "prefabs/Nope.json: the file is missing"}},
};

INSTANTIATE_TEST_SUITE_P(Table, BrokenScene, ::testing::ValuesIn(kBroken));

// Objects nested `depth` deep: n1/n2/.../n<depth>, the deepest optionally a template instance.
std::string Chain(int depth, const std::string& innermost = "") {
    std::string text;
    // Opens the objects from the outside in. Chain(2) gives {"name": "n1", "children": [{"name":
    // "n2"}]}. The deepest object gets no children key, but it takes the template if one is given.
    for (int i = 1; i <= depth; ++i) {
        text += "{\"name\": \"n" + std::to_string(i) + "\"";
        if (i == depth && !innermost.empty()) text += ", \"template\": \"" + innermost + "\"";
        if (i < depth) text += ", \"children\": [";
    }
    // Closes from the inside out: the deepest object needs only its brace, and each object around
    // it must first end its children array.
    for (int i = 1; i <= depth; ++i) text += i == 1 ? "}" : "]}";
    return text;
}

// The path to the deepest object of Chain(depth), so ChainPath(3) is n1/n2/n3.
std::string ChainPath(int depth) {
    std::string p;
    for (int i = 1; i <= depth; ++i) p += (i > 1 ? "/n" : "n") + std::to_string(i);
    return p;
}

struct NestingTest : ::testing::Test {
    TempDir content;
    std::unique_ptr<Harness> h;
    void Scene(const std::string& name, const std::string& objects) {
        content.Write("scenes/" + name + ".json", "{\"objects\": [" + objects + "]}");
    }
    std::string LoadFails(const std::string& scene) {
        // A Harness made earlier is kept, together with the templates it has already loaded. A
        // test that needs a cached template loads it first and then calls this.
        if (!h) h = std::make_unique<Harness>(content.str());
        EXPECT_FALSE(h->Load(scene));
        EXPECT_EQ(h->world().exitCode(), 2);
        return h->world().fatalMessage();
    }
};

TEST_F(NestingTest, ObjectsNestUpToTheLimitAndNoDeeper) {
    // Stops the build if the limit changes, because the depths and messages in these tests are
    // worked out for 64.
    static_assert(SceneLoader::kMaxDepth == 64);
    Scene("Edge", Chain(64));
    Scene("Past", Chain(65));
    h = std::make_unique<Harness>(content.str());
    ASSERT_TRUE(h->Load("Edge")) << h->world().fatalMessage();
    EXPECT_NE(h->world().Find(ChainPath(64)), nullptr);
    std::string msg = LoadFails("Past");
    EXPECT_NE(msg.find("scenes/Past.json: object '" + ChainPath(65) + "': objects are nested more than 64 deep"),
              std::string::npos) << msg;
}

TEST_F(NestingTest, AThousandDeepIsRefusedInsteadOfOverflowingTheStack) {
    // Each object adds two levels of JSON, its braces and its children array. With the outer
    // object and list, 1000 objects make 2001 levels, far beyond 512, while the 65 of the test
    // above make only 131 and reach the check on objects.
    Scene("Deep", Chain(1000));
    std::string msg = LoadFails("Deep");
    // The text itself is refused before any walk over it.
    EXPECT_NE(msg.find("scenes/Deep.json: values nested more than 512 deep at objects[0].children[0]"), std::string::npos)
        << msg;
}

TEST_F(NestingTest, TemplatesCountTowardsTheDepthWhereTheyAreUsed) {
    content.Write("prefabs/Tall.json", Chain(40));
    // First used at the top, then cached and used 30 deep: 29 + 40 objects.
    Scene("Shallow", R"({"name": "Top", "template": "prefabs/Tall"})");
    // The template's root takes the place of n30 instead of hanging below it, so 29 objects stand
    // above its 40. That makes 69, past the limit of 64.
    Scene("TooDeep", "{\"name\": \"Top\", \"template\": \"prefabs/Tall\"}, " + Chain(30, "prefabs/Tall"));
    // Not yet cached: the template's own loader sees the depth it is used at.
    Scene("TooDeepCold", Chain(30, "prefabs/Tall"));
    h = std::make_unique<Harness>(content.str());
    ASSERT_TRUE(h->Load("Shallow")) << h->world().fatalMessage();
    // With the template already loaded, its height is known to be 40, so the refusal comes at the
    // place of use and names n30.
    std::string cached = LoadFails("TooDeep");
    EXPECT_NE(cached.find("scenes/TooDeep.json: object '" + ChainPath(30) +
                          "', field 'template': the template \"prefabs/Tall\" is 40 objects deep, so objects are nested "
                          "more than 64 deep"), std::string::npos) << cached;
    // A second Harness supplies the case in which the template has to be read at the depth where
    // it is used.
    Harness fresh(content.str());
    EXPECT_FALSE(fresh.Load("TooDeepCold"));
    std::string cold = fresh.world().fatalMessage();
    EXPECT_NE(cold.find("scenes/TooDeepCold.json: object '" + ChainPath(30) + "', field 'template'"), std::string::npos) << cold;
    // Here the loader stops inside the template. With 29 objects above, n35 is the 64th and still
    // allowed, and n36 is the 65th and refused.
    EXPECT_NE(cold.find("prefabs/Tall.json: object '" + ChainPath(36) + "': objects are nested more than 64 deep "
                        "(counting the 29 above this template where it is used)"), std::string::npos) << cold;
}

TEST_F(NestingTest, AChainOfTemplatesReferringToEachOtherStopsAtTheLimit) {
    RegisterComponent<Holder>("Holder");
    // Each template only refers to the next one and has no children, so the depth has to be
    // counted through references too. Without that, loading would run through all 200 files.
    for (int i = 0; i < 200; ++i)
        content.Write("prefabs/T" + std::to_string(i) + ".json",
                      R"({"name": "T", "components": [{"type": "Holder", "target": {"template": "prefabs/T)" +
                          std::to_string(i + 1) + R"("}}]})");
    Scene("Refs", R"({"name": "Root", "components": [{"type": "Holder", "target": {"template": "prefabs/T0"}}]})");
    std::string msg = LoadFails("Refs");
    // Searching backwards from position 0 tests for a prefix. The message starts at the outermost
    // use, in the scene, and works inwards to the template that went too far.
    EXPECT_EQ(msg.rfind("scenes/Refs.json: object 'Root', field 'Holder.target': the template \"prefabs/T0\" cannot be used", 0), 0u)
        << msg;
    // Root is the first level and T0 the second, so T62 is the 64th and T63 the 65th.
    EXPECT_NE(msg.find("prefabs/T63.json: object 'T': objects are nested more than 64 deep"), std::string::npos) << msg;
}

TEST(SceneFiles, AFolderInPlaceOfASceneOrTemplateSaysSo) {
    TempDir content;
    // The folders carry the exact names of the expected files, so a check that only asks whether
    // the path exists would let them through.
    std::filesystem::create_directories(content.path() / "scenes/Folder.json");
    std::filesystem::create_directories(content.path() / "prefabs/Box.json");
    content.Write("scenes/UsesFolder.json", R"({"objects": [{"name": "Root", "template": "prefabs/Box"}]})");
    Harness h(content.str());
    EXPECT_FALSE(h.Load("Folder"));
    EXPECT_EQ(h.world().fatalMessage(), "scenes/Folder.json: this is a folder, not a file");
    EXPECT_FALSE(h.Load("UsesFolder"));
    EXPECT_TRUE(h.log().Contains("scenes/UsesFolder.json: object 'Root', field 'template': the template \"prefabs/Box\" "
                                 "cannot be used: prefabs/Box.json: this is a folder, not a file"));
}

TEST(InstantiateMessage, NamesTheObjectAndFieldThatHoldTheMissingTemplate) {
    RegisterComponent<Holder>("Holder");
    Harness h;
    GameObject* spawner = h.world().CreateGameObject("Spawner");
    GameObject* arm = h.world().CreateGameObject("Arm");
    arm->transform()->SetParent(spawner->transform(), false);
    auto* holder = arm->AddComponent<Holder>();
    // The Ref itself is passed, not the pointer in it. That lets the message name the field and
    // the object that hold it, with the path from the root.
    EXPECT_EQ(h.world().Instantiate(holder->target, {1, 2, 0}, 0), nullptr);
    EXPECT_TRUE(h.log().Contains("Instantiate: the template to copy is missing: field 'target' of Holder on "
                                 "'Spawner/Arm' is not set"));
    holder->target = h.world().CreateGameObject("Gone");
    // The field was set and its object destroyed afterwards. The message has to tell this apart
    // from a field that was never set.
    h.world().DestroyImmediate(holder->target.get());
    EXPECT_EQ(h.world().Instantiate(holder->target), nullptr);
    EXPECT_TRUE(h.log().Contains("field 'target' of Holder on 'Spawner/Arm' refers to an object that was destroyed"));
    // A bare pointer names no field; the plain message stays.
    EXPECT_EQ(h.world().Instantiate(static_cast<GameObject*>(nullptr)), nullptr);
    EXPECT_TRUE(h.log().Contains("Instantiate: the template to copy is missing"));
}

TEST(SceneProgram, TheProgramExitsWithTheMessageOnABrokenScene) {
    TempDir content;
    content.Write("scenes/Broken.json", R"({"objects": [{"name": "Root", "components": [{"type": "Nope"}]}]})");
    TempDir data;
    // Joins stderr to the output, because popen reads only stdout and the message may be written
    // to either.
    std::string cmd = std::string(SLINGAHOY_PROGRAM) + " --headless --frames 5 --assets " + content.str() +
                      " --data-dir " + data.str() + " --scene Broken 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // This is a wait status, not an exit code, and WEXITSTATUS means something only if WIFEXITED
    // holds.
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << "the program crashed: " << out;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(out.find("scenes/Broken.json: object 'Root', field 'components[0].type'"), std::string::npos) << out;
}

// A plain record and not a Component: its Visit is enough for Resources::Load to fill it from
// JSON.
struct Voyage {
    std::string title;
    float distance = 0;
    // The default is 1 and not 0, so the test can tell a default that was kept from a field that
    // was zeroed.
    int stops = 1;
    Vec3 start{};
    std::vector<int> legs;
    void Visit(FieldVisitor& v) {
        v("title", title);
        v("distance", distance);
        v("stops", stops);
        v("start", start);
        v("legs", legs);
    }
};

TEST(ResourcesTest, RecordsLoadByPathThroughTheirVisitorAndFailClearly) {
    TempDir content;
    content.Write("Voyages/V1.json", R"({"title": "first", "distance": 12.5, "legs": [1, 2, 3]})");
    // The key lacks its last letter. The load must refuse it, or distance would quietly stay 0.
    content.Write("Voyages/V2.json", R"({"title": "second", "distanc": 3})");
    Harness h(content.str());
    auto v1 = Resources::Load<Voyage>("Voyages/V1");
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->title, "first");
    EXPECT_FLOAT_EQ(v1->distance, 12.5f);
    EXPECT_EQ(v1->stops, 1) << "a field the file leaves out keeps its default";
    EXPECT_EQ(v1->legs, (std::vector<int>{1, 2, 3}));
    // Compares the pointers, so a second record with equal contents would not pass.
    EXPECT_EQ(Resources::Load<Voyage>("Voyages/V1"), v1) << "cached";
    EXPECT_FALSE(Resources::Load<Voyage>("Voyages/V2"));
    EXPECT_TRUE(h.log().Contains("Voyages/V2.json: field 'distanc': no such field"));
    EXPECT_FALSE(Resources::Load<Voyage>("Voyages/V3"));
    EXPECT_TRUE(h.log().Contains("Voyages/V3.json: the file is missing"));
    size_t before = Resources::cachedCount();
    // While v1 holds the record it is in use. It has to be let go before the unload for the cache
    // to shrink.
    v1.reset();
    Resources::UnloadUnusedAssets();
    EXPECT_LT(Resources::cachedCount(), before);
}

}  // namespace

// The facade: kinds, modes, which back-end each operation reaches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/os/registry.h"
#include "profiling/profiling.h"
#include "profiling/profiling_ini.h"
#include "profiling/profiling_ini_membuff.h"
#include "profiling/profiling_win_ini.h"
#include "profiling/profiling_win_reg.h"
#include "profiling_fixture.h"

namespace {

using mvb_test::ThrownCode;

// A memory back-end that records the calls the facade makes on it.
class Recorder : public mvb::ProfilingIniMemBuff {
public:
    // Both recorders of a test write to the same log, so it also shows the order of calls between
    // the two back-ends. The log is held by reference and must outlive the recorder.
    Recorder(std::string tag, std::vector<std::string>& log) : tag(std::move(tag)), log(log) {}
    // Passed on after logging, because tests read and write values under the topic; the scope,
    // product and application calls are only logged and change nothing in the back-end.
    void SetTopic(const String& name) override {
        log.push_back(tag + " topic " + name);
        ProfilingIniMemBuff::SetTopic(name);
    }
    void SetScope(std::uint32_t scope) override { log.push_back(tag + " scope " + std::to_string(scope)); }
    void SetProduct(const String& name) override { log.push_back(tag + " product " + name); }
    void SetApplication(const String& name) override { log.push_back(tag + " application " + name); }

    std::string tag;
    std::vector<std::string>& log;
};

// Puts recorders into the facade before any mode is set; SetMode finds them there and uses them
// instead of creating its own. The log is declared before the facade and so is destroyed after it,
// which keeps the recorders' references valid.
struct FacadeWithRecorders : ::testing::Test {
    FacadeWithRecorders() {
        facade.kind = mvb::KindIniMemBuff;
        facade.userImpl = std::make_unique<Recorder>("user", log);
        facade.machineImpl = std::make_unique<Recorder>("machine", log);
    }
    // The cast holds only while the back-ends are those set by the constructor; a test that
    // replaces them must not call this.
    Recorder& User() { return static_cast<Recorder&>(*facade.userImpl); }
    Recorder& Machine() { return static_cast<Recorder&>(*facade.machineImpl); }

    std::vector<std::string> log;
    mvb::Profiling facade;
};

TEST(ProfilingFactory, MakesTheBackEndOfEachKind) {
    EXPECT_NE(dynamic_cast<mvb::ProfilingWinIni*>(mvb::CreateProfilingImpl(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<mvb::ProfilingIniMemBuff*>(mvb::CreateProfilingImpl(4).get()), nullptr);
    auto ini = mvb::CreateProfilingImpl(5);
    EXPECT_NE(dynamic_cast<mvb::ProfilingIni*>(ini.get()), nullptr);
    // Tells kind 5 from kind 4: the INI back-end on a real file, not the one on a text buffer.
    EXPECT_EQ(dynamic_cast<mvb::ProfilingIniMemBuff*>(ini.get()), nullptr);
}

TEST(ProfilingFactory, RefusesKindsOutsideTheTable) {
    // 1 is a gap between the valid kinds 0 and 2, and 7 is the first number past the last valid
    // kind, 6.
    for (std::uint32_t kind : {1u, 7u, 100u, 0xFFFFFFFFu}) {
        try {
            mvb::CreateProfilingImpl(kind);
            ADD_FAILURE() << kind;
        } catch (const mvb::Exception& e) {
            EXPECT_EQ(e.Code(), 1000) << kind;
            EXPECT_EQ(e.Arg1(), "Invalid profiling mode!");
        }
    }
}

TEST(ProfilingFactory, RegistryKindsNeedARegistry) {
    for (std::uint32_t kind : {2u, 3u, 6u}) {
        if (mvb::os::RegistryAvailable()) {
            auto impl = mvb::CreateProfilingImpl(kind);
            auto* reg = dynamic_cast<mvb::ProfilingWinReg*>(impl.get());
            ASSERT_NE(reg, nullptr);
            // Of the three registry kinds only 3 starts in machine scope, and only 6 carries a
            // view flag; the version level is the same for all.
            EXPECT_EQ(reg->IsMachineScope(), kind == 3);
            EXPECT_EQ(reg->ViewFlags(), kind == 6 ? 0x200u : 0u);
            EXPECT_EQ(reg->Version(), "CurrentVersion");
        } else {
            try {
                // Without a registry the creation itself throws, so no caller gets a back-end that
                // fails later.
                mvb::CreateProfilingImpl(kind);
                ADD_FAILURE() << kind;
            } catch (const mvb::Exception& e) {
                EXPECT_EQ(e.Code(), 1000);
                EXPECT_NE(String(e.Arg1()).find("registry is not available"), String::npos);
            }
        }
    }
}

TEST(Profiling, InvalidKindsThrowOnTheFirstSetMode) {
    for (std::uint32_t kind : {1u, 7u})
        for (std::uint32_t mode : {1u, 2u, 3u}) {
            mvb::Profiling facade;
            facade.kind = kind;
            EXPECT_EQ(ThrownCode([&] { facade.SetMode(mode); }), 1000) << kind << " " << mode;
            // The mode is stored although creating the back-end threw, so the facade is left with
            // a mode and no back-end behind it.
            EXPECT_EQ(facade.mode, mode);
            EXPECT_EQ(facade.userImpl, nullptr);
            EXPECT_EQ(facade.machineImpl, nullptr);
        }
}

TEST(Profiling, ModesCreateTheBackEndsTheyNeedAndKeepThem) {
    mvb::Profiling facade;
    facade.kind = mvb::KindIniMemBuff;
    // Mode 2 needs the machine back-end alone and mode 3 the user one; mode 1 needs both. Each is
    // made on first need and then kept, so the pointers must stay the same through later changes
    // of mode.
    facade.SetMode(2);
    ASSERT_NE(facade.machineImpl, nullptr);
    EXPECT_EQ(facade.userImpl, nullptr);
    mvb::ProfilingImpl* machine = facade.machineImpl.get();
    facade.SetMode(3);
    ASSERT_NE(facade.userImpl, nullptr);
    mvb::ProfilingImpl* user = facade.userImpl.get();
    EXPECT_EQ(facade.machineImpl.get(), machine);
    facade.SetMode(1);
    EXPECT_EQ(facade.userImpl.get(), user);
    EXPECT_EQ(facade.machineImpl.get(), machine);
    // An unknown mode is stored like any other, but neither creates nor drops a back-end.
    facade.SetMode(9);
    EXPECT_EQ(facade.mode, 9u);
    EXPECT_EQ(facade.userImpl.get(), user);
}

TEST_F(FacadeWithRecorders, ModeOneScopesBothAndFansOutUserFirst) {
    facade.SetMode(1);
    facade.SetProduct("P");
    facade.SetApplication("A");
    facade.SetTopic("T");
    // Mode 1 gives the user back-end scope 3 and the machine back-end scope 2, and each later call
    // goes to the user first.
    EXPECT_EQ(log, (std::vector<std::string>{"user scope 3", "machine scope 2", "user product P", "machine product P",
                                             "user application A", "machine application A", "user topic T",
                                             "machine topic T"}));
}

TEST_F(FacadeWithRecorders, EachModeReachesItsBackEnds) {
    struct Case {
        std::uint32_t mode;
        std::vector<std::string> expected;
    } cases[] = {
        {0, {}},
        {2, {"machine topic A"}},
        {3, {"user topic A"}},
        {4, {}},
    };
    for (const Case& c : cases) {
        // Sets the field directly, past SetMode, so that the log holds nothing but the topic
        // calls. Modes 0 and 4 reach no back-end.
        facade.mode = c.mode;
        log.clear();
        facade.SetTopic("A");
        EXPECT_EQ(log, c.expected) << c.mode;
    }
}

TEST_F(FacadeWithRecorders, OnlyRegistryKindsAreScopedAgainOnASingleScopeMode) {
    // The fixture's kind is a memory buffer, so the two single-scope modes must send no SetScope
    // to the recorders already in place.
    facade.SetMode(2);
    facade.SetMode(3);
    EXPECT_TRUE(log.empty());
}

TEST(Profiling, SetTopicWithoutModeDoesNothing) {
    mvb::Profiling facade;
    EXPECT_NO_THROW(facade.SetTopic("A"));
    EXPECT_NO_THROW(facade.SetVersionMode(2));
    String out = "kept";
    facade.ReadString("x", out);  // no mode: out stays
    EXPECT_EQ(out, "kept");
}

TEST(Profiling, ReadAndOpenWithoutTheirBackEndThrow) {
    mvb::Profiling facade;
    // Opening has to return a topic, so without a mode it throws, whereas ReadString without a
    // mode just leaves the caller's text.
    EXPECT_EQ(ThrownCode([&] { facade.OpenTopic("A"); }), 2000);
    facade.kind = mvb::KindIniMemBuff;
    facade.SetMode(2);
    // Writing the field skips the creation that SetMode(3) would do, which leaves mode 3 without
    // its back-end.
    facade.mode = 3;  // the user back-end was never created
    String out;
    EXPECT_EQ(ThrownCode([&] { facade.ReadString("x", out); }), 2000);
    EXPECT_EQ(ThrownCode([&] { facade.OpenTopic("A"); }), 2000);
}

TEST_F(FacadeWithRecorders, ReadsFromTheUserAndOpensInTheMachineBackEnd) {
    facade.SetMode(1);
    // The same key gets a different value in each back-end, so the text that is read tells which
    // one answered.
    facade.userImpl->SetTopic("T");
    facade.userImpl->WriteString("k", "user");
    facade.machineImpl->SetTopic("T");
    facade.machineImpl->WriteString("k", "machine");
    String out;
    facade.ReadString("k", out);
    EXPECT_EQ(out, "user");
    facade.mode = 2;
    facade.ReadString("k", out);
    EXPECT_EQ(out, "machine");

    // In mode 1 the two operations part ways: reads come from the user back-end, but topics open
    // in the machine one. The name is taken below the current topic T, hence the section T\Sub.
    facade.mode = 1;
    mvb::Topic* topic = facade.OpenTopic("Sub");
    topic->WriteString("where", "machine");
    EXPECT_TRUE(Machine().Sections().count("T\\Sub"));
    EXPECT_FALSE(User().Sections().count("T\\Sub"));
    facade.mode = 3;
    facade.OpenTopic("Sub");
    EXPECT_TRUE(User().Sections().count("T\\Sub"));
}

TEST_F(FacadeWithRecorders, VersionModesSetTheVersionLevel) {
    facade.SetMode(1);
    // Only the machine back-end gets a version number, 2 and 5, shown as "02.05"; the user's stays
    // empty in the modes that use the number.
    facade.machineImpl->SetVersion(2, 5);
    struct Case {
        std::uint32_t n;
        const char* user;
        const char* machine;
    } cases[] = {{2, "", ""}, {0, "CurrentVersion", "CurrentVersion"}, {1, "", "02.05"}, {7, "", "02.05"}};
    for (const Case& c : cases) {
        facade.SetVersionMode(c.n);
        EXPECT_EQ(facade.userImpl->Version(), c.user) << c.n;
        EXPECT_EQ(facade.machineImpl->Version(), c.machine) << c.n;
    }
}

TEST(Profiling, DestructorForgetsTheDefaultFacade) {
    auto facade = std::make_unique<mvb::Profiling>();
    mvb::Profiling other;
    // DefaultProfiling gives a reference to the stored pointer, so it can be assigned. Destroying
    // a facade that is not the registered one must leave the pointer alone; destroying the
    // registered one sets it to null.
    mvb::DefaultProfiling() = facade.get();
    { mvb::Profiling unrelated; }
    EXPECT_EQ(mvb::DefaultProfiling(), facade.get());
    facade.reset();
    EXPECT_EQ(mvb::DefaultProfiling(), nullptr);
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JStudio/jstudio-control.h"
#include "studio_fixture.h"

using namespace studio_fixture;

namespace {

const std::uint32_t kTagActor = 0x4A414354;

class RecordingObject : public JStudio::stb::TObject {
 public:
  RecordingObject(const JStudio::stb::data::TParse_TBlock_object& block, std::vector<std::string>* log)
      : TObject(block), mLog(log) {}
  void do_begin() override { mLog->push_back("begin"); }
  void do_end() override { mLog->push_back("end"); }
  void do_wait(u32 frames) override { mLog->push_back("wait " + std::to_string(frames)); }
  void do_paragraph(u32 type, const void*, u32 size) override {
    mLog->push_back("paragraph " + std::to_string(type) + " " + std::to_string(size));
  }
  void do_data(const void* id, u32 idSize, const void* data, u32 size) override {
    mLog->push_back("data " + std::to_string(idSize) + " " + std::to_string(size));
    lastId = id;
    lastData = data;
  }
  const void* lastId = nullptr;
  const void* lastData = nullptr;

 private:
  std::vector<std::string>* mLog;
};

// Claims every block except those whose id starts with "missing".
class RecordingCreator : public JStudio::TCreateObject {
 public:
  bool create(JStudio::stb::TObject** object, const JStudio::stb::data::TParse_TBlock_object& block) override {
    char name[32];
    JStudio::object::copyIDName(JStudio::object::TIDData(block.get_ID(), block.get_IDSize()), name, sizeof(name));
    if (std::string(name).rfind("missing", 0) != 0) {
      *object = new RecordingObject(block, &log);
    }
    return true;
  }
  std::vector<std::string> log;
};

struct Studio {
  Studio() {
    factory.appendCreateObject(&creator);
    control.setFactory(&factory);
  }
  ~Studio() {
    control.destroyObject_all();
    control.fvb_referControl().destroyObject_all();
    control.ctb_referControl().destroyObject_all();
  }
  bool parse(const Bytes& file, u32 flags = 0) {
    image = file;
    JStudio::TParse parser(&control);
    const void* at = image.data();
    return parser.parse_next(&at, static_cast<u32>(image.size()), flags);
  }
  RecordingObject* object(const std::string& id) {
    return static_cast<RecordingObject*>(control.getObject(id.data(), static_cast<u32>(id.size())));
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(creator.log);
    return out;
  }

  Bytes image;
  RecordingCreator creator;
  JStudio::TFactory factory;
  JStudio::TControl control;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(StudioSequence, HeaderVersionLimits) {
  struct Case {
    u16 version, jstudio;
    bool accepted;
  };
  for (const Case& c : {Case{0, 2, false}, Case{4, 2, false}, Case{1, 1, false}, Case{1, 7, false},
                        Case{1, 2, true}, Case{3, 6, true}}) {
    Studio studio;
    EXPECT_EQ(studio.parse(stbFile({}, c.version, c.jstudio)), c.accepted) << c.version << " " << c.jstudio;
  }
}

TEST(StudioSequence, WaitCarriesOverCalls) {
  Studio studio;
  ASSERT_TRUE(studio.parse(stbFile({stbObject(kTagActor, 0, "a",
                                              concat({command(2, 5), command(1, 0x010004), command(2, 10)}))})));
  RecordingObject* a = studio.object("a");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(studio.control.forward(3));
  EXPECT_EQ(studio.take(), (Log{"begin", "wait 3"}));
  EXPECT_TRUE(studio.control.forward(3));
  EXPECT_EQ(studio.take(), (Log{"wait 2", "wait 1"}));
  EXPECT_EQ(a->getFlag(), 4);
  EXPECT_EQ(a->getWait(), 9u);
  EXPECT_EQ(a->getStatus(), u32(JStudio::stb::TObject::STATUS_WAIT));
}

TEST(StudioSequence, ForwardZeroRunsUpToTheFirstWait) {
  Studio studio;
  ASSERT_TRUE(studio.parse(stbFile({stbObject(kTagActor, 0, "a",
                                              concat({command(2, 0), command(1, 0x010001), command(2, 4)}))})));
  EXPECT_TRUE(studio.control.forward(0));
  EXPECT_EQ(studio.take(), (Log{"begin", "wait 0"}));
  EXPECT_EQ(studio.object("a")->getFlag(), 1);
}

TEST(StudioSequence, EndCallsWaitZeroOnlyWhenNoWaitEnded) {
  Studio studio;
  ASSERT_TRUE(studio.parse(stbFile({stbObject(kTagActor, 0, "a", concat({command(1, 0x010001), command(0, 0)})),
                                    stbObject(kTagActor, 0, "b", concat({command(2, 2), command(0, 0)}))})));
  EXPECT_FALSE(studio.control.forward(5));
  EXPECT_EQ(studio.take(), (Log{"begin", "wait 0", "end", "begin", "wait 2", "end"}));
  EXPECT_FALSE(studio.control.forward(1));
  EXPECT_TRUE(studio.take().empty());
  EXPECT_EQ(studio.control.getStatus(), 1u | (1u << 16));
}

TEST(StudioSequence, FlagBit15MakesInactiveAndBack) {
  Studio studio;
  ASSERT_TRUE(studio.parse(stbFile({stbObject(kTagActor, 0, "a", command(2, 100))})));
  RecordingObject* a = studio.object("a");
  studio.control.forward(1);
  studio.take();
  a->setFlag(0x8000);
  EXPECT_TRUE(studio.control.forward(1));
  EXPECT_TRUE(studio.control.forward(1));
  EXPECT_EQ(studio.take(), (Log{"end"}));
  EXPECT_EQ(a->getStatus(), u32(JStudio::stb::TObject::STATUS_INACTIVE));
  a->setFlag(0);
  EXPECT_TRUE(studio.control.forward(1));
  EXPECT_EQ(studio.take(), (Log{"begin", "wait 1"}));
  EXPECT_EQ(a->getWait(), 98u);
}

TEST(StudioSequence, ParagraphsAndDataWithId) {
  Studio studio;
  Bytes withId;
  put16(withId, 0);
  put16(withId, 5);
  putText(withId, "abcde");
  pad4(withId);
  append(withId, words({0x11223344}));
  const Bytes payload = concat({paragraph(0x120, words({1, 2})), paragraph(0x81, withId),
                                paragraph(0x80, words({7})), paragraph(2, words({3}))});
  ASSERT_TRUE(studio.parse(stbFile({stbObject(kTagActor, 0, "a", concat({command(0x80, 0, payload), command(0, 0)}))})));
  studio.control.forward(0);
  EXPECT_EQ(studio.take(), (Log{"begin", "paragraph 288 8", "data 5 4", "data 0 4", "wait 0"}));
  studio.control.forward(3);
  EXPECT_EQ(studio.take(), (Log{"wait 3", "end"}));
}

TEST(StudioSequence, DataWithIdStartsTwelveBytesIn) {
  Studio studio;
  Bytes withId;
  put16(withId, 0);
  put16(withId, 5);
  putText(withId, "abcde");
  pad4(withId);
  append(withId, words({0x11223344}));
  ASSERT_TRUE(studio.parse(
      stbFile({stbObject(kTagActor, 0, "a", concat({command(0x80, 0, paragraph(0x81, withId)), command(0, 0)}))})));
  RecordingObject* a = studio.object("a");
  studio.control.forward(0);
  // header 32, block head 12 + id 4, command head 4, paragraph head 4: the content.
  const u8* content = studio.image.data() + 32 + 16 + 4 + 4;
  EXPECT_EQ(a->lastId, content + 4);
  EXPECT_EQ(a->lastData, content + 12);
}

TEST(StudioSequence, JumpLoopsAndAZeroJumpIsCapped) {
  Studio studio;
  ASSERT_TRUE(studio.parse(stbFile({stbObject(kTagActor, 0, "loop", concat({command(2, 1), command(3, 0xFFFFFC)})),
                                    stbObject(kTagActor, 0, "spin", command(3, 0))})));
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(studio.control.forward(1));
  }
  EXPECT_EQ(studio.object("loop")->getStatus(), u32(JStudio::stb::TObject::STATUS_WAIT));
  EXPECT_EQ(studio.object("spin")->getStatus(), u32(JStudio::stb::TObject::STATUS_END));
}

TEST(StudioSequence, ControllerSuspendTakesEffectNextCall) {
  Studio studio;
  ASSERT_TRUE(studio.parse(stbFile({stbObject(0xFFFFFFFF, 0, "", concat({command(4, 1), command(2, 50)})),
                                    stbObject(kTagActor, 0, "a", command(2, 50))})));
  studio.control.forward(0);
  EXPECT_EQ(studio.take(), (Log{"begin", "wait 0"}));
  studio.control.forward(1);
  EXPECT_EQ(studio.take(), (Log{"wait 1"}));
  EXPECT_EQ(studio.object("a")->getStatus(), u32(JStudio::stb::TObject::STATUS_SUSPEND));
  EXPECT_EQ(studio.object("a")->getWait(), 50u);
}

TEST(StudioSequence, ReuseSkipAndStopFlags) {
  const Bytes file = stbFile({stbObject(kTagActor, 0, "a", command(2, 1)), stbObject(kTagActor, 0, "a", command(2, 7)),
                              stbObject(kTagActor, 0, "missing", command(2, 1)),
                              stbObject(kTagActor, 0, "c", command(2, 1))});
  {
    Studio studio;
    EXPECT_FALSE(studio.parse(file, 0x10));
    EXPECT_EQ(studio.control.getObjectCount(), 1u);
    studio.control.forward(0);
    EXPECT_EQ(studio.object("a")->getWait(), 7u);
  }
  {
    Studio studio;
    EXPECT_FALSE(studio.parse(file));
    EXPECT_EQ(studio.control.getObjectCount(), 2u);
  }
  {
    Studio studio;
    EXPECT_TRUE(studio.parse(file, 0x40));
    EXPECT_EQ(studio.control.getObjectCount(), 3u);
  }
  {
    Studio studio;
    EXPECT_TRUE(studio.parse(file, 0x20));
    EXPECT_EQ(studio.control.getObjectCount(), 0u);
  }
}

TEST(StudioSequence, StatusNames) {
  EXPECT_STREQ(JStudio::stb::TObject::toString_status(4), "suspend");
  EXPECT_STREQ(JStudio::stb::TObject::toString_status(3), "(undefined)");
  EXPECT_STREQ(JStudio::stb::TObject::toString_status(9), "(undefined)");
}

TEST(StudioSequence, IdNamesAreBounded) {
  const char id[4] = {'a', 'b', 'c', 'd'};
  char name[3];
  JStudio::object::copyIDName(JStudio::object::TIDData(id, 4), name, sizeof(name));
  EXPECT_STREQ(name, "ab");
}

TEST(StudioSequence, MalformedFilesAreRefused) {
  const Bytes good = stbFile({stbObject(kTagActor, 0, "a", command(2, 1))});
  struct Case {
    const char* name;
    Bytes file;
  };
  std::vector<Case> cases;
  cases.push_back({"truncated header", Bytes(good.begin(), good.begin() + 20)});
  Bytes tooManyBlocks = good;
  tooManyBlocks[15] = 200;
  cases.push_back({"block count past the end", tooManyBlocks});
  Bytes longBlock = good;
  longBlock[35] = 0x40;
  cases.push_back({"block past the end", longBlock});
  Bytes tinyBlock = good;
  tinyBlock[35] = 4;
  cases.push_back({"block smaller than its head", tinyBlock});
  Bytes longId = good;
  longId[43] = 0x20;
  cases.push_back({"id past the block", longId});
  for (const Case& c : cases) {
    Studio studio;
    EXPECT_FALSE(studio.parse(c.file, 0x02)) << c.name;
    EXPECT_EQ(studio.control.getObjectCount(), 0u) << c.name;
  }
}

TEST(StudioSequence, MalformedCommandsEndTheSequence) {
  struct Case {
    const char* name;
    Bytes sequence;
  };
  const std::vector<Case> cases = {
      {"payload past the block", Bytes{0x80, 0x00, 0x01, 0x00}},
      {"paragraph past its payload", command(0x80, 0, Bytes{0x01, 0x00, 0x01, 0x20})},
      {"jump before the block", command(3, 0xFFFF00)},
      {"jump past the block", command(3, 0x000100)},
      {"paragraph jump outside", command(0x80, 0, paragraph(3, words({0x1000})))},
      {"head word cut short", Bytes{0x02, 0x00}},
  };
  for (const Case& c : cases) {
    Studio studio;
    ASSERT_TRUE(studio.parse(stbFile({stbObject(kTagActor, 0, "a", c.sequence)}))) << c.name;
    EXPECT_FALSE(studio.control.forward(1)) << c.name;
    EXPECT_EQ(studio.object("a")->getStatus(), u32(JStudio::stb::TObject::STATUS_END)) << c.name;
  }
}

TEST(StudioCameraTable, FirstEntryBecomesTheOrigin) {
  Studio studio;
  const Bytes table = ctbFile({ctbBlock(1, "first", 10, 20, 30, 90), ctbBlock(1, "second", 1, 2, 3, 0)});
  ASSERT_TRUE(studio.parse(stbFile({stbEmbedded("JCTB", table)})));
  JStudio::TControl& control = studio.control;
  EXPECT_TRUE(control.transformOnSet_isEnabled());
  EXPECT_TRUE(control.transformOnGet_isEnabled());
  EXPECT_FLOAT_EQ(control.transformOnSet_getOrigin().y, 20);
  EXPECT_FLOAT_EQ(control.transformOnGet_getRotationY(), 90);
  EXPECT_NE(control.ctb_referControl().getObject("second", 6), nullptr);
  EXPECT_EQ(control.ctb_referControl().getObject_index(1), control.ctb_referControl().getObject("second", 6));
  EXPECT_EQ(control.ctb_referControl().getObject_index(2), nullptr);
  // Sequence (1, 0, 0) turns by 90 degrees about Y and moves to the origin; the get matrix undoes it.
  const auto& set = control.transformOnSet_getMatrix();
  const auto& get = control.transformOnGet_getMatrix();
  const float x = set[0][0] + set[0][3], y = set[1][0] + set[1][3], z = set[2][0] + set[2][3];
  EXPECT_NEAR(x, 10, 1e-4);
  EXPECT_NEAR(z, 29, 1e-4);
  EXPECT_NEAR(get[0][0] * x + get[0][1] * y + get[0][2] * z + get[0][3], 1, 1e-4);
  EXPECT_NEAR(get[2][0] * x + get[2][1] * y + get[2][2] * z + get[2][3], 0, 1e-4);
}

TEST(StudioCameraTable, OriginRules) {
  struct Case {
    const char* name;
    Bytes table;
    u32 flags;
    bool parsed;
    bool enabled;
  };
  const std::vector<Case> cases = {
      {"no entry", ctbFile({}), 0, false, false},
      {"no entry, origin not wanted", ctbFile({}), 0x200, true, false},
      {"scheme 2", ctbFile({ctbBlock(2, "x", 1, 2, 3, 4)}), 0, false, false},
      {"scheme 2 tolerated, still no origin", ctbFile({ctbBlock(2, "x", 1, 2, 3, 4)}), 0x40, false, false},
      {"version 2", ctbFile({ctbBlock(1, "x", 1, 2, 3, 4)}, 2), 0, false, false},
      {"version 1", ctbFile({ctbBlock(1, "x", 1, 2, 3, 4)}), 0, true, true},
  };
  for (const Case& c : cases) {
    Studio studio;
    EXPECT_EQ(studio.parse(stbFile({stbEmbedded("JCTB", c.table)}), c.flags), c.parsed) << c.name;
    EXPECT_EQ(studio.control.transformOnSet_isEnabled(), c.enabled) << c.name;
  }
}

TEST(StudioCameraTable, HeaderOnlyFlagKeepsTheOrigin) {
  Studio studio;
  ASSERT_TRUE(studio.parse(stbFile({stbEmbedded("JCTB", ctbFile({ctbBlock(1, "x", 5, 6, 7, 8)}))})));
  ASSERT_TRUE(studio.parse(stbFile({}), 0x100));
  EXPECT_TRUE(studio.control.transformOnSet_isEnabled());
  EXPECT_FLOAT_EQ(studio.control.transformOnSet_getOrigin().x, 5);
  ASSERT_TRUE(studio.parse(stbFile({})));
  EXPECT_FALSE(studio.control.transformOnSet_isEnabled());
  EXPECT_FLOAT_EQ(studio.control.transformOnSet_getOrigin().x, 0);
}

TEST(StudioCameraTable, EntryWithoutItsPlacementIsRefused) {
  Studio studio;
  Bytes shortEntry = ctbBlock(1, "x", 1, 2, 3, 4);
  shortEntry.resize(shortEntry.size() - 8);
  shortEntry[3] = static_cast<u8>(shortEntry.size());
  EXPECT_FALSE(studio.parse(stbFile({stbEmbedded("JCTB", ctbFile({shortEntry}))})));
  EXPECT_EQ(studio.control.ctb_referControl().getObjectCount(), 0u);
}

TEST(StudioSequence, DataElements) {
  struct Case {
    Bytes data;
    bool ok;
    u32 status, count;
    int nextOffset;  // -1: no next item
  };
  const std::vector<Case> cases = {
      {Bytes{0x00}, true, 0, 0, -1},
      {Bytes{0x03, 1, 2, 3, 4}, true, 3, 1, 5},
      {Bytes{0x0A, 3, 0, 1, 0, 2, 0, 3}, true, 2, 3, 8},
      {Bytes{0x0B, 3, 0, 1}, false, 0, 0, -1},
      {Bytes{0x08}, false, 0, 0, -1},
      {Bytes{0x10, 0xAA}, true, 0x10, 1, -1},
  };
  for (const Case& c : cases) {
    JStudio::stb::data::TParagraphElements out;
    const bool ok = JStudio::stb::data::TParse_TParagraph_data(c.data.data(), c.data.data() + c.data.size()).getData(&out);
    EXPECT_EQ(ok, c.ok);
    if (!ok) continue;
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(out.count, c.count);
    if (c.nextOffset < 0) {
      EXPECT_EQ(out.next, nullptr);
    } else {
      EXPECT_EQ(out.next, c.data.data() + c.nextOffset);
    }
  }
}

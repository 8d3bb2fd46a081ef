// The draws of a generated run.
#include "case_generator.h"

#include <chrono>
#include <random>

#include "firmware_files.h"
#include "program_questions.h"
#include "sweep_support.h"

namespace burnlet::testing::safety {

namespace {

using namespace std::chrono_literals;

// Plain draws on a 64-bit Mersenne twister (whose output the standard
// fixes), so that a seed draws the same run with every compiler.
class Draws {
 public:
  explicit Draws(std::uint64_t seed) : rng_(seed) {}
  std::uint32_t Below(std::uint32_t n) {
    return static_cast<std::uint32_t>(rng_() % n);
  }
  bool Chance(std::uint32_t percent) { return Below(100) < percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(static_cast<std::uint32_t>(items.size()))];
  }

 private:
  std::mt19937_64 rng_;
};

enum class Kind { A, BRaw, BPackedOne, BPackedTwo, C, CSecond };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::A:
      return "family A";
    case Kind::BRaw:
      return "family B raw";
    case Kind::BPackedOne:
      return "family B packed, one entry";
    case Kind::BPackedTwo:
      return "family B packed, two entries";
    case Kind::C:
      return "family C";
    case Kind::CSecond:
      return "family C, second region";
  }
  return "?";
}

Kind DrawKind(Draws& d) {
  const std::uint32_t r = d.Below(100);
  if (r < 15) return Kind::A;
  if (r < 30) return Kind::BRaw;
  if (r < 45) return Kind::BPackedOne;
  if (r < 62) return Kind::BPackedTwo;
  if (r < 80) return Kind::C;
  return Kind::CSecond;
}

std::string TwoDigits(std::uint32_t n) {
  return {static_cast<char>('0' + n / 10 % 10),
          static_cast<char>('0' + n % 10)};
}

bool Packed(Kind kind) {
  return kind == Kind::BPackedOne || kind == Kind::BPackedTwo;
}

std::string DrawModel(Draws& d, Kind kind) {
  switch (kind) {
    case Kind::A:
      return "PRA-53" + std::to_string(1 + d.Below(6));
    case Kind::C:
    case Kind::CSecond:
      return "PRC-75" + std::to_string(1 + d.Below(4));
    default:
      return "PRB-64" + std::to_string(1 + d.Below(6));
  }
}

// Regions that a build step accepts: whole blocks, inside the image slot
// (inside the unpacked image for a packed build).
void DrawRegions(Draws& d, Kind kind, FirmwareBuild& b) {
  b.blockSize = d.Pick<std::uint16_t>(
      {0x8000, 0x8000, 0x8000, 0x4000, 0xD000, 0x6800, 0x2000});
  b.imageStart = d.Chance(85) ? 0 : d.Pick<std::uint16_t>({0x800, 0x4000});
  const std::uint32_t limit = Packed(kind) ? 0x1A0000 : 0x200000;
  const std::uint32_t room = (limit - b.imageStart) / b.blockSize * b.blockSize;
  b.imageLength = std::min<std::uint32_t>(0x1A0000, room);
  if (kind == Kind::CSecond) {
    const std::uint32_t blocks = (0x200000 - 0x1B0000) / b.blockSize;
    b.imageLength = 0x1B0000 + (1 + d.Below(blocks)) * b.blockSize;
  } else if (!Packed(kind) && kind != Kind::C && d.Chance(15)) {
    // A shorter upload, or a remainder that lies past the image's end.
    b.imageLength = d.Chance(50) ? 0x100000 : 0x1A0100;
  }
}

// A layout whose last block of one region is partial: the second region of
// a family C build (ImageLength past its whole blocks, at times short of
// even one), or the main region of any family (a BlockSize that does not
// divide 0x1A0000, or for families A and B an ImageLength that ends inside
// the image). The build step and the program's own check must refuse what
// leaves part of the image unsent. Through the build step, a raw file now
// and then ends where the whole blocks do, or where the region does.
std::string DrawPartialLayout(Draws& d, Kind kind, bool buildStep,
                              FirmwareBuild& b, FirmwareRecipe& f) {
  std::string label;
  if (kind == Kind::CSecond && d.Chance(60)) {
    const std::uint32_t room = (0x200000 - 0x1B0000) / b.blockSize;
    const std::uint32_t blocks = d.Chance(90) ? 1 + d.Below(room - 1) : 0;
    const std::uint32_t wholeEnd = 0x1B0000 + blocks * b.blockSize;
    b.imageLength = wholeEnd + 1 + d.Below(b.blockSize - 1u);
    label = "second region with a partial last block";
    if (buildStep && !f.packed) {
      const std::uint32_t r = d.Below(3);
      if (r == 0) f.cutAt = wholeEnd;
      if (r == 1) f.cutAt = b.imageLength;
    }
    return label;
  }
  label = "main region with a partial last block";
  if (kind == Kind::C || kind == Kind::CSecond || d.Chance(50)) {
    b.blockSize =
        d.Pick<std::uint16_t>({0x7000, 0x3000, 0xC000, 0x9000, 0x5000, 0xFFFF});
    if (kind == Kind::CSecond) {
      const std::uint32_t room = (0x200000 - 0x1B0000) / b.blockSize;
      b.imageLength = 0x1B0000 + (1 + d.Below(room)) * b.blockSize;
    } else if (kind != Kind::C) {
      b.imageLength = 0x1A0000 - b.imageStart;
    }
    return label;
  }
  // Families A and B: a shorter upload that ends inside a block.
  b.imageLength = 0x100000 + 1 + d.Below(b.blockSize - 1u);
  return label;
}

FirmwareBuild DrawBuild(Draws& d, Kind kind) {
  FirmwareBuild b;
  b.model = DrawModel(d, kind);
  b.revision =
      d.Pick<std::string>({"TB", "TA", "KC", "XA"}) + TwoDigits(d.Below(100));
  b.skipBrandCheck = d.Chance(15) ? d.Pick<std::uint8_t>({1, 0xFF}) : 0;
  b.timeoutSeconds = d.Pick<std::uint16_t>({5, 20, 60, 120});
  if (kind == Kind::CSecond) {
    b.commitMode = d.Pick<std::uint8_t>({1, 4, 5, 9, 12});
  } else if (kind == Kind::C) {
    b.commitMode = d.Pick<std::uint8_t>({0, 2, 3});
  } else {
    b.commitMode = d.Pick<std::uint8_t>({0, 0, 2, 4});
  }
  DrawRegions(d, kind, b);
  return b;
}

FirmwareRecipe DrawFirmware(Draws& d, Kind kind) {
  FirmwareRecipe f;
  if (!Packed(kind)) {
    f.rawSeed = d.Below(3);
    // Now and then a family C image that fails a reference check.
    if (kind == Kind::C || kind == Kind::CSecond) {
      if (d.Chance(8))
        f.mainReference = static_cast<std::uint8_t>(1 + d.Below(255));
      if (kind == Kind::CSecond && d.Chance(8)) {
        f.secondReference = static_cast<std::uint8_t>(1 + d.Below(255));
      }
    }
    return f;
  }
  f.packed = true;
  f.entries.push_back({kIdOne, TwoDigits(d.Below(100)), 1});
  if (kind == Kind::BPackedTwo) {
    f.entries.push_back({kIdTwo, TwoDigits(d.Below(100)), 2});
  }
  // Now and then a file cut off inside its first entry's data, often
  // right after its header.
  if (d.Chance(12)) {
    const auto data = static_cast<std::uint32_t>(PackedStreamSize(1));
    f.cutAt = 48 + (d.Chance(60) ? 0 : d.Below(data));
  }
  return f;
}

// The revision a drive with this id is given: the descriptor's, or for a
// packed build its letters and the entry's digits.
std::string InstalledFor(const FirmwareBuild& b, const FirmwareRecipe& f,
                         const HardwareId& id) {
  if (!f.packed) return b.revision;
  for (const PackedEntryRecipe& e : f.entries) {
    if (e.id == DriveId{id[0], id[1], id[2]}) {
      return b.revision.substr(0, 2) + e.digits;
    }
  }
  return b.revision;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

char DrawLetter(Draws& d, char carried) {
  if (d.Chance(75)) return carried;
  if (d.Chance(30)) return Lower(carried);
  return d.Pick<char>({'T', 'K', 'X', 'A', 'B'});
}

std::string DrawRevision(Draws& d, const std::string& installed) {
  if (d.Chance(5)) return "BOOT";
  // A marker in the wrong case, or cut short: not the marker.
  if (d.Chance(3)) return d.Pick<std::string>({"boot", "Boot", "bOOT", "BOO"});
  std::string revision{DrawLetter(d, installed[0]),
                       DrawLetter(d, installed[1])};
  const auto number =
      static_cast<int>(10 * (installed[2] - '0') + (installed[3] - '0'));
  const int near = number + static_cast<int>(d.Below(7)) - 3;
  const int drawn = d.Chance(50) && near >= 0 && near <= 99
                        ? near
                        : static_cast<int>(d.Below(100));
  return revision + TwoDigits(static_cast<std::uint32_t>(drawn));
}

void DrawCommit(Draws& d, const FirmwareBuild& b, const std::string& installed,
                sim::DriveConfig& drive) {
  const auto timeout = std::chrono::seconds(b.timeoutSeconds);
  auto& c = drive.commit;
  const std::uint32_t r = d.Below(100);
  c.duration = std::chrono::seconds(d.Below(b.timeoutSeconds / 2 + 1)) +
               sim::Duration(d.Below(1000));
  if (r >= 70 && r < 80) {
    c.succeeds = false;
  } else if (r >= 80 && r < 90) {
    c.succeeds = false;
    c.programs = true;
  } else if (r >= 90) {
    c.duration = timeout + std::chrono::seconds(1 + d.Below(15));
  }
  const std::uint32_t after = d.Below(100);
  if (after < 75) {
    c.revisionAfter = installed;
  } else if (after < 85) {
    c.revisionAfter.clear();  // keeps reporting its old revision
  } else if (after < 92) {
    c.revisionAfter = {Lower(installed[0]), Lower(installed[1]), installed[2],
                       installed[3]};
  } else {
    c.revisionAfter = "TB" + TwoDigits(d.Below(100));
  }
  drive.unitAttentionsAfterCommit = d.Chance(5) ? 150 : d.Below(4);
  drive.unitAttentionByte2 = d.Chance(10) ? 0x26 : 0x06;
}

sim::DriveConfig DrawDrive(Draws& d, const FirmwareBuild& b,
                           const FirmwareRecipe& f) {
  sim::DriveConfig drive;
  if (d.Chance(55)) {
    drive.vendor =
        d.Pick<std::string>({"LUMETRA", "Lumetra", "lumetra", "VEXA", "vexa"});
    drive.product = "DVD-RW PRB644";
  } else {
    drive.vendor = d.Pick<std::string>({"ORIVANE", "HALCYON", "NIMBUS", ""});
    drive.product = "DVD-ROM OV-1648";
  }
  HardwareId id = kIdOne;
  if (f.packed) {
    const std::uint32_t r = d.Below(100);
    id = r < 45 ? kIdOne : r < 80 ? kIdTwo : kIdNone;
  }
  drive.SetHardwareId(id[0], id[1], id[2]);
  const std::string installed = InstalledFor(b, f, id);
  drive.revision = DrawRevision(d, installed);
  // Now and then an additional length (byte 4) that does not cover the
  // fields the drive still sends whole.
  if (d.Chance(8))
    drive.additionalLength = static_cast<std::uint8_t>(d.Below(31));
  drive.vendorUnique = d.Chance(85);
  drive.medium = d.Chance(35);
  DrawCommit(d, b, installed, drive);
  return drive;
}

std::size_t DrawDriveCount(Draws& d) {
  const std::uint32_t r = d.Below(100);
  if (r < 35) return 1;
  if (r < 60) return 2;
  if (r < 78) return 3;
  return 4 + d.Below(5);
}

// Roughly where a drive's commit falls among its requests, when nothing
// goes wrong before it: the scan's five, the checks, the blocks.
std::uint32_t CommitRequest(const FirmwareBuild& b, const FirmwareRecipe& f,
                            const sim::DriveConfig& drive) {
  const std::uint32_t blocks = b.imageLength / b.blockSize;
  const std::uint32_t checks = (b.skipBrandCheck == 0 ? 2u : 1u) + 2u +
                               (drive.medium ? 1u : 0u) + (f.packed ? 1u : 0u);
  return 5u + checks + blocks + 1u;
}

sim::Fault DrawFault(Draws& d, const FirmwareBuild& b, const FirmwareRecipe& f,
                     const sim::DriveConfig& drive, sweep::FaultKind kind,
                     std::string& label) {
  const std::uint32_t commit = CommitRequest(b, f, drive);
  const std::uint32_t blocks = b.imageLength / b.blockSize;
  std::uint32_t request = 1 + d.Below(12);
  const std::uint32_t r = d.Below(100);
  if (r >= 55 && r < 70) request = 8 + d.Below(blocks + 1);
  if (r >= 70) request = commit > 3 ? commit - 2 + d.Below(6) : 1 + d.Below(6);
  sim::Fault fault =
      sweep::MakeFault(kind, request, std::chrono::seconds(b.timeoutSeconds));
  label =
      std::string(sweep::Name(kind)) + " at request " + std::to_string(request);
  if (sweep::CommitOnly(kind) || d.Chance(35)) {
    static const std::vector<std::vector<std::uint8_t>> kPrefixes = {
        {0x12},
        {0xF3, 0x0F, 0x00},
        {0xF3, 0x0F, 0x02},
        {0xF3, 0x0F, 0x82},
        {0xF3, 0x0F, 0x80},
        {0x00},
        {0x1B}};
    fault.request.reset();
    fault.commandPrefix = sweep::CommitOnly(kind)
                              ? std::vector<std::uint8_t>{0xF3, 0x0F, 0x80}
                              : d.Pick(kPrefixes);
    fault.occurrence =
        fault.commandPrefix.size() == 3 && fault.commandPrefix[2] == 0x82
            ? 1 + d.Below(blocks)
            : 1 + d.Below(3);
    label = std::string(sweep::Name(kind)) + " at " +
            sim::ToHex(fault.commandPrefix.data(), fault.commandPrefix.size()) +
            " #" + std::to_string(fault.occurrence);
  }
  return fault;
}

// How many of a reply's bytes arrive when it is cut short: none, all but
// one, one just past or short of a field that is read, or any.
std::uint32_t DrawKept(Draws& d, bool inquiry) {
  const std::uint32_t length = inquiry ? 36 : 128;
  const std::uint32_t r = d.Below(100);
  if (r < 20) return 0;
  if (r < 35) return length - 1;
  if (r < 65) {
    return inquiry ? d.Pick<std::uint32_t>({1, 8, 9, 16, 24, 32, 33, 34})
                   : d.Pick<std::uint32_t>({1, 122, 123, 124, 125, 126});
  }
  return d.Below(length);
}

// A reply with good status and fewer bytes than asked: the INQUIRY or the
// vendor read (at the k-th time, or from then on, as a bridge that always
// cuts them short), or any request.
sim::Fault DrawShortReply(Draws& d, const FirmwareBuild& b,
                          const FirmwareRecipe& f,
                          const sim::DriveConfig& drive, std::string& label) {
  sim::Fault fault;
  const std::uint32_t r = d.Below(100);
  const bool inquiry = r < 50 || r >= 90;
  fault.replyBytes = DrawKept(d, inquiry);
  if (r < 90) {
    fault.commandPrefix = inquiry ? std::vector<std::uint8_t>{0x12}
                                  : std::vector<std::uint8_t>{0xF3, 0x0F, 0x02};
    fault.occurrence = d.Chance(50) ? 1 : 2 + d.Below(3);
    fault.fromOn = d.Chance(40);
    label =
        "short reply (" + std::to_string(*fault.replyBytes) + " bytes) at " +
        sim::ToHex(fault.commandPrefix.data(), fault.commandPrefix.size()) +
        " #" + std::to_string(fault.occurrence) + (fault.fromOn ? " on" : "");
  } else {
    fault.request = 1 + d.Below(CommitRequest(b, f, drive));
    label = "short reply (" + std::to_string(*fault.replyBytes) +
            " bytes) at request " + std::to_string(*fault.request);
  }
  return fault;
}

// Yes mostly; now and then one showing of a question returns what a box
// that failed returns (0, -1, IDOK) or IDCANCEL. A question of the update
// run is drawn for each of up to eight drives.
AnswerScript DrawAnswers(Draws& d, std::string& label) {
  constexpr int kYes = 6;
  constexpr int kNo = 7;
  const auto yesNo = [&](std::uint32_t percent) {
    return d.Chance(percent) ? kYes : kNo;
  };
  AnswerScript script;
  for (const ProgramQuestion& question : kProgramQuestions) {
    auto& list = script.results[std::string(question.text)];
    switch (question.asked) {
      case QuestionTime::StartUp:
        list = {yesNo(93)};
        break;
      case QuestionTime::UpdateRun:
        for (int i = 0; i < 8; ++i) list.push_back(yesNo(80));
        break;
      case QuestionTime::AfterSuccess:
        list = {yesNo(50)};
        break;
    }
  }
  if (d.Chance(15)) {
    const auto& [name, text] = QuestionNames()[d.Below(
        static_cast<std::uint32_t>(QuestionNames().size()))];
    auto& list = script.results[text];
    const std::size_t showing = d.Below(
        static_cast<std::uint32_t>(std::min<std::size_t>(list.size(), 3)));
    list[showing] = d.Pick<int>({0, -1, 1, 2});
    label += ", the " + name + " box #" + std::to_string(showing + 1) +
             " returns " + std::to_string(list[showing]);
  }
  return script;
}

// Roughly how many requests a run sends: the scan's and every drive's
// step.
std::uint32_t RunRequests(const FirmwareBuild& b, const FirmwareRecipe& f,
                          const std::vector<sim::DriveConfig>& drives) {
  std::uint32_t requests = 0;
  for (const auto& drive : drives) requests += CommitRequest(b, f, drive) + 8;
  return requests;
}

// A close from outside: once some requests came (in the scan, or anywhere
// in the run), while a box is up, or instead of the click on Update.
OutsideClose DrawClose(Draws& d, const FirmwareBuild& b,
                       const FirmwareRecipe& f,
                       const std::vector<sim::DriveConfig>& drives,
                       std::string& label) {
  OutsideClose close;
  const std::uint32_t r = d.Below(100);
  const auto scan = static_cast<std::uint32_t>(6 * drives.size() + 2);
  if (r < 60) {
    // In the scan, or in the run (where the first drives' steps lie).
    close.requests =
        r < 15
            ? 1 + d.Below(scan)
            : scan + 1 + d.Below(std::max(1u, RunRequests(b, f, drives) / 2));
    label += ", a close from outside after " + std::to_string(close.requests) +
             " requests";
  } else if (r < 88) {
    close.when = OutsideClose::When::DuringBox;
    const auto& boxes = BoxNames();
    // The questions (the first few names) as often as all other boxes.
    const auto questions = static_cast<std::uint32_t>(QuestionNames().size());
    const auto index = d.Chance(50)
                           ? d.Below(questions)
                           : d.Below(static_cast<std::uint32_t>(boxes.size()));
    close.box = boxes[index].second;
    close.showing = d.Chance(80) ? 1 : 2;
    label += ", a close from outside during the " + boxes[index].first +
             " box #" + std::to_string(close.showing);
  } else {
    close.when = OutsideClose::When::InsteadOfClick;
    label += ", a close from outside instead of the click";
  }
  return close;
}

// Now and then a drive answers INQUIRY with the strings of another drive
// of the run: plausible, but not what this drive is.
void BorrowStrings(Draws& d, std::vector<sim::DriveConfig>& drives,
                   std::string& label) {
  for (std::size_t i = 1; i < drives.size(); ++i) {
    if (!d.Chance(8)) continue;
    const auto from = d.Below(static_cast<std::uint32_t>(i));
    drives[i].vendor = drives[from].vendor;
    drives[i].product = drives[from].product;
    drives[i].revision = drives[from].revision;
    label += ", t" + std::to_string(i) + " has t" + std::to_string(from) +
             "'s strings";
  }
}

std::uint32_t DrawCount(Draws& d, std::initializer_list<std::uint32_t> upTo) {
  const std::uint32_t r = d.Below(100);
  std::uint32_t count = 0;
  for (std::uint32_t bound : upTo) {
    if (r < bound) return count;
    ++count;
  }
  return count;
}

}  // namespace

SafetyCase DrawCase(std::uint64_t seed) {
  Draws d(seed);
  SafetyCase c;
  c.seed = seed;
  const Kind kind = DrawKind(d);
  c.build = DrawBuild(d, kind);
  c.firmware = DrawFirmware(d, kind);
  std::string label = KindName(kind);
  const bool partial = d.Chance(12);
  c.buildStep = d.Chance(partial ? 50 : 3);
  if (partial) {
    label +=
        ", " + DrawPartialLayout(d, kind, c.buildStep, c.build, c.firmware);
  }
  if (c.buildStep) label += ", through the build step";
  std::vector<sim::DriveConfig> drives(DrawDriveCount(d));
  for (auto& drive : drives) drive = DrawDrive(d, c.build, c.firmware);
  label += ", " + std::to_string(drives.size()) + " drive(s)";
  BorrowStrings(d, drives, label);
  const std::uint32_t faults = DrawCount(d, {30, 80, 94});
  std::vector<sweep::FaultKind> kinds;
  for (std::uint32_t i = 0; i < faults; ++i) {
    const auto target = d.Below(static_cast<std::uint32_t>(drives.size()));
    kinds.push_back(d.Pick(std::vector<sweep::FaultKind>(
        sweep::kAllFaultKinds.begin(), sweep::kAllFaultKinds.end())));
    std::string what;
    drives[target].faults.push_back(
        DrawFault(d, c.build, c.firmware, drives[target], kinds.back(), what));
    label += ", t" + std::to_string(target) + ": " + what;
  }
  const std::uint32_t shortReplies = DrawCount(d, {62, 88});
  for (std::uint32_t i = 0; i < shortReplies; ++i) {
    const auto target = d.Below(static_cast<std::uint32_t>(drives.size()));
    std::string what;
    drives[target].faults.push_back(
        DrawShortReply(d, c.build, c.firmware, drives[target], what));
    label += ", t" + std::to_string(target) + ": " + what;
  }
  if (d.Chance(20)) {
    c.closes.push_back(DrawClose(d, c.build, c.firmware, drives, label));
  }
  c.scenario = OneAdapter(std::move(drives));
  const std::uint32_t layer = d.Below(100);
  if (layer >= 40) {
    c.scenario.defaultTimeout = layer < 60   ? sim::Duration(7s)
                                : layer < 85 ? sim::Duration(30s)
                                             : sim::Duration(120s);
  }
  c.scenario.enforceTimeouts = d.Chance(90);
  // A fault that runs past TimeoutSeconds unhindered needs a layer that
  // lets requests run past their time-outs.
  for (sweep::FaultKind drawn : kinds) {
    sweep::AdjustScenario(drawn, c.scenario);
  }
  if (!c.scenario.defaultTimeout) label += ", no default time-out";
  if (!c.scenario.enforceTimeouts) label += ", time-outs not enforced";
  c.answers = DrawAnswers(d, label);
  c.label = label;
  return c;
}

}  // namespace burnlet::testing::safety

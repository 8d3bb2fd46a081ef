// A generated run as JSON and back.
#include "safety_case.h"

#include <stdexcept>

#include "common/texts.h"
#include "program_questions.h"
#include "scenario_json.h"

namespace burnlet::testing::safety {

namespace {

using Json = nlohmann::ordered_json;

// ordered_json keeps insertion order, so printed cases list the descriptor keys as written here.
Json BuildJson(const FirmwareBuild& b) {
  Json j;
  j["model"] = b.model;
  j["revision"] = b.revision;
  j["skip_brand_check"] = b.skipBrandCheck;
  j["commit_mode"] = b.commitMode;
  j["image_start"] = b.imageStart;
  j["image_length"] = b.imageLength;
  j["block_size"] = b.blockSize;
  j["timeout_seconds"] = b.timeoutSeconds;
  return j;
}

// Every key is required: at() throws a json exception for a missing key, and CaseFromJson turns
// that into std::invalid_argument.
FirmwareBuild BuildFrom(const nlohmann::json& j) {
  FirmwareBuild b;
  b.model = j.at("model").get<std::string>();
  b.revision = j.at("revision").get<std::string>();
  b.skipBrandCheck = j.at("skip_brand_check").get<std::uint8_t>();
  b.commitMode = j.at("commit_mode").get<std::uint8_t>();
  b.imageStart = j.at("image_start").get<std::uint16_t>();
  b.imageLength = j.at("image_length").get<std::uint32_t>();
  b.blockSize = j.at("block_size").get<std::uint16_t>();
  b.timeoutSeconds = j.at("timeout_seconds").get<std::uint16_t>();
  return b;
}

// A packed file writes only its entries, and a raw file only its seed and references. cut_at is
// written only when set, so its absence means the file is whole.
Json FirmwareJson(const FirmwareRecipe& f) {
  Json j;
  j["packed"] = f.packed;
  if (f.packed) {
    Json entries = Json::array();
    for (const PackedEntryRecipe& e : f.entries) {
      // id is written as an array of its three bytes, and FirmwareFrom reads exactly three back.
      entries.push_back({{"id", {e.id[0], e.id[1], e.id[2]}},
                         {"digits", e.digits},
                         {"image", e.image}});
    }
    j["entries"] = entries;
  } else {
    j["raw_seed"] = f.rawSeed;
    j["main_reference"] = f.mainReference;
    j["second_reference"] = f.secondReference;
  }
  if (f.cutAt) j["cut_at"] = *f.cutAt;
  return j;
}

// Keys that belong to the other kind of file are ignored.
FirmwareRecipe FirmwareFrom(const nlohmann::json& j) {
  FirmwareRecipe f;
  f.packed = j.at("packed").get<bool>();
  if (f.packed) {
    for (const auto& e : j.at("entries")) {
      PackedEntryRecipe entry;
      const auto& id = e.at("id");
      entry.id = {id.at(0).get<std::uint8_t>(), id.at(1).get<std::uint8_t>(),
                  id.at(2).get<std::uint8_t>()};
      entry.digits = e.at("digits").get<std::string>();
      entry.image = e.at("image").get<int>();
      f.entries.push_back(entry);
    }
  } else {
    f.rawSeed = j.at("raw_seed").get<std::uint32_t>();
    f.mainReference = j.at("main_reference").get<std::uint8_t>();
    f.secondReference = j.at("second_reference").get<std::uint8_t>();
  }
  if (j.contains("cut_at")) f.cutAt = j.at("cut_at").get<std::uint32_t>();
  return f;
}

// The lookup is linear over BoxNames. Its invalid_argument passes through CaseFromJson unprefixed,
// because that function catches only json exceptions.
const std::string& TextOf(const std::string& name) {
  for (const auto& [shortName, text] : BoxNames()) {
    if (shortName == name) return text;
  }
  throw std::invalid_argument("no box is called \"" + name + "\"");
}

// CaseJson throws here for a DuringBox close whose box text has no short name.
const std::string& NameOf(const std::string& text) {
  for (const auto& [shortName, boxText] : BoxNames()) {
    if (boxText == text) return shortName;
  }
  throw std::invalid_argument("no short name for the box \"" + text + "\"");
}

// These are the Win32 IDYES (6) and IDNO (7) results.
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// Yes and No as true and false (as the earliest kept cases have them),
// what a box that failed returns as its number.
Json ResultsJson(const std::vector<int>& results) {
  // For example, the results [6, 7, 0] are written as [true, false, 0], and -1 stays -1.
  Json list = Json::array();
  for (int result : results) {
    if (result == kIdYes || result == kIdNo) {
      list.push_back(result == kIdYes);
    } else {
      list.push_back(result);
    }
  }
  return list;
}

// This reverses ResultsJson, so a list written and read back is unchanged.
std::vector<int> ResultsFrom(const nlohmann::json& list) {
  std::vector<int> results;
  for (const auto& item : list) {
    if (item.is_boolean()) {
      results.push_back(item.get<bool>() ? kIdYes : kIdNo);
    } else {
      results.push_back(item.get<int>());
    }
  }
  return results;
}

// Each kind writes one key that tells it apart, and CloseFrom tests those keys in the same order.
Json CloseJson(const OutsideClose& close) {
  switch (close.when) {
    case OutsideClose::When::AfterRequests:
      return {{"after_requests", close.requests}};
    case OutsideClose::When::DuringBox:
      return {{"during_box", NameOf(close.box)}, {"showing", close.showing}};
    case OutsideClose::When::InsteadOfClick:
      // Breaking out to the final return also covers any value outside the enum.
      break;
  }
  return {{"instead_of_click", true}};
}

OutsideClose CloseFrom(const nlohmann::json& j) {
  OutsideClose close;
  // AfterRequests is already the default of when, so only the count is set.
  if (j.contains("after_requests")) {
    close.requests = j.at("after_requests").get<std::size_t>();
  } else if (j.contains("during_box")) {
    close.when = OutsideClose::When::DuringBox;
    close.box = TextOf(j.at("during_box").get<std::string>());
    close.showing = j.value("showing", 1);
  } else if (j.value("instead_of_click", false)) {
    close.when = OutsideClose::When::InsteadOfClick;
  } else {
    throw std::invalid_argument("a close says neither when nor where");
  }
  return close;
}

}  // namespace

// The list is built once, on the first call, and keeps the order of kProgramQuestions.
const std::vector<std::pair<std::string, std::string>>& QuestionNames() {
  static const auto kNames = [] {
    std::vector<std::pair<std::string, std::string>> names;
    for (const ProgramQuestion& question : kProgramQuestions) {
      names.emplace_back(question.name, question.text);
    }
    return names;
  }();
  return kNames;
}

const std::vector<std::pair<std::string, std::string>>& BoxNames() {
  static const auto kNames = [] {
    // Questions come first, so a text that is also among the others gets its question name from
    // NameOf.
    auto names = QuestionNames();
    const std::pair<const char*, std::string_view> others[] = {
        {"time_out", texts::kTimeOut},
        {"no_vendor_command", texts::kNoVendorCommand},
        {"device_not_match", texts::kDeviceNotMatch},
        {"brand_mismatch", texts::kBrandMismatch},
        {"series_mismatch", texts::kSeriesMismatch},
        {"error972", texts::kError972},
        {"error975", texts::kError975},
        {"error977", texts::kError977},
        {"flash_may_error", texts::kFlashMayError},
    };
    for (const auto& [name, text] : others) {
      names.emplace_back(name, std::string(text));
    }
    return names;
  }();
  return kNames;
}

Json CaseJson(const SafetyCase& c) {
  Json j;
  j["seed"] = c.seed;
  j["label"] = c.label;
  j["descriptor"] = BuildJson(c.build);
  j["firmware"] = FirmwareJson(c.firmware);
  // build_step and closes are written only when set, and CaseFromJson defaults both when they are
  // absent.
  if (c.buildStep) j["build_step"] = true;
  Json answers;
  // Answers are written in question order and only for questions that have a scripted list. A
  // script key that is not a question text is dropped.
  for (const auto& [name, text] : QuestionNames()) {
    const auto it = c.answers.results.find(text);
    if (it != c.answers.results.end()) answers[name] = ResultsJson(it->second);
  }
  j["answers"] = answers;
  if (!c.closes.empty()) {
    Json closes = Json::array();
    for (const OutsideClose& close : c.closes)
      closes.push_back(CloseJson(close));
    j["closes"] = closes;
  }
  j["scenario"] = ScenarioJson(c.scenario);
  return j;
}

SafetyCase CaseFromJson(const nlohmann::json& j) {
  // A json error becomes std::invalid_argument with a "safety case:" prefix.
  try {
    SafetyCase c;
    c.seed = j.at("seed").get<std::uint64_t>();
    c.label = j.value("label", "");
    c.build = BuildFrom(j.at("descriptor"));
    c.firmware = FirmwareFrom(j.at("firmware"));
    c.buildStep = j.value("build_step", false);
    for (const auto& [name, list] : j.at("answers").items()) {
      c.answers.results[TextOf(name)] = ResultsFrom(list);
    }
    if (j.contains("closes")) {
      for (const auto& close : j.at("closes")) {
        c.closes.push_back(CloseFrom(close));
      }
    }
    // The scenario goes back through its text form, because ParseScenario reads a string.
    c.scenario = sim::ParseScenario(j.at("scenario").dump());
    return c;
  } catch (const nlohmann::json::exception& e) {
    throw std::invalid_argument(std::string("safety case: ") + e.what());
  }
}

}  // namespace burnlet::testing::safety

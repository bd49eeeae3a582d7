/*
 * Runs ReadRunInputs against real files in a temporary folder, and Shown on plain strings. SetUp
 * writes a definition, a parameter file and a normal table and puts their digests in run_, so the
 * untouched folder is a run that can be replayed. The tests then change the files, the recorded
 * digest or the stored bytes, and compare the bytes returned or the refusal line.
 */
#include "econ/run_inputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "record/sha256.h"
#include "tests/support/temp_dir.h"

namespace econ {
namespace {

// The second line names the parameter file, which is how a read gets from 7.DEF to MOD7.PAR. The
// digest covers these exact bytes, line ends included.
constexpr const char* kDef = "MOD7.GT\r\nMOD7.PAR\r\nTEST MODEL\r\n1\r\n19,2\r\n";

class RunInputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("7.DEF", kDef);
    dir_.Write("MOD7.PAR", "parameters");
    dir_.Write("TNTABLE.DAT", "table");
    run_.run_id = 3;
    run_.model = 7;
    run_.definition_sha256 = record::Sha256Hex(kDef);
    run_.parameter_sha256 = record::Sha256Hex("parameters");
    run_.tntable_sha256 = record::Sha256Hex("table");
  }
  // No stored files are passed, so the bytes come from the folder. EXPECT_FALSE does not end the
  // test: a read that wrongly succeeds is reported and returns an empty line.
  std::string Refusal() {
    RunInputs inputs;
    std::string err;
    EXPECT_FALSE(ReadRunInputs(dir_.path(), run_, {}, &inputs, &err));
    return err;
  }
  support::TempDir dir_;
  record::Run run_;
};

TEST_F(RunInputsTest, TheFolderGivesTheFilesTheRunRead) {
  RunInputs inputs;
  std::string err;
  ASSERT_TRUE(ReadRunInputs(dir_.path(), run_, {}, &inputs, &err)) << err;
  EXPECT_EQ("7.DEF", inputs.definition_name);
  EXPECT_EQ(kDef, inputs.definition);
  EXPECT_EQ("MOD7.PAR", inputs.parameter_name);
  EXPECT_EQ("parameters", inputs.parameter);
  EXPECT_EQ("table", inputs.tntable);
}

TEST_F(RunInputsTest, EachChangedFileIsNamed) {
  struct Case {
    const char* file;
    const char* line;
  };
  for (const Case& c :
       {Case{"7.DEF", "7.DEF HAS CHANGED SINCE RUN 3 - IT CANNOT BE REPLAYED"},
        Case{"MOD7.PAR", "MOD7.PAR HAS CHANGED SINCE RUN 3 - IT CANNOT BE REPLAYED"},
        Case{"TNTABLE.DAT", "TNTABLE.DAT HAS CHANGED SINCE RUN 3 - IT CANNOT BE REPLAYED"}}) {
    const std::string kept = dir_.Read(c.file);
    // One added byte changes the digest. The file is put back afterwards because a read stops at
    // its first mismatch, and a leftover change to 7.DEF would hide the next case.
    dir_.Write(c.file, kept + "\n");
    EXPECT_EQ(c.line, Refusal());
    dir_.Write(c.file, kept);
  }
}

TEST_F(RunInputsTest, AParameterFileOutsideTheFolderIsNeverOpened) {
  // The definition matches its digest but names a file elsewhere.
  for (const char* name : {"../MOD7.PAR", "/etc/passwd", "..", "A\x1b[2JB"}) {
    const std::string def =
        std::string("MOD7.GT\r\n\"") + name + "\"\r\nTEST MODEL\r\n1\r\n19,2\r\n";
    dir_.Write("7.DEF", def);
    // Without the new digest the read would stop at HAS CHANGED and not get as far as the file
    // name.
    run_.definition_sha256 = record::Sha256Hex(def);
    const std::string err = Refusal();
    EXPECT_EQ(0u, err.find("7.DEF: THE PARAMETER FILE NAME ")) << err;
    EXPECT_EQ(std::string::npos, err.find('\x1b')) << err;
  }
}

TEST_F(RunInputsTest, StoredBytesAreTakenBeforeTheFolderAndCheckedAlike) {
  const record::InputFile def{record::Sha256Hex(kDef), kDef};
  const record::InputFile par{record::Sha256Hex("parameters"), "parameters"};
  const record::InputFile table{record::Sha256Hex("table"), "table"};
  struct Case {
    const char* name;
    std::vector<record::InputFile> stored;
    std::vector<const char*> removed;  // folder files taken away
    const char* refusal;               // empty: read
  };
  // The last case stores other bytes under the digest of the parameters. They are picked by that
  // claimed digest and refused when the bytes themselves are hashed.
  const std::vector<Case> cases = {
      {"all stored, folder empty", {def, par, table}, {"7.DEF", "MOD7.PAR", "TNTABLE.DAT"}, ""},
      {"the table from the folder", {def, par}, {"7.DEF", "MOD7.PAR"}, ""},
      {"a missing file not stored", {def, table}, {"MOD7.PAR"}, "MOD7.PAR"},
      {"stored bytes not of their digest",
       {def, record::InputFile{par.sha256, "parameterz"}, table},
       {},
       "MOD7.PAR HAS CHANGED SINCE RUN 3 - IT CANNOT BE REPLAYED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    // A new folder for each case, so that files removed in one are there again in the next.
    for (const char* name : {"7.DEF", "MOD7.PAR", "TNTABLE.DAT"}) dir.Write(name, dir_.Read(name));
    for (const char* name : c.removed) std::filesystem::remove(dir.File(name));
    RunInputs inputs;
    std::string err;
    const bool read = ReadRunInputs(dir.path(), run_, c.stored, &inputs, &err);
    if (std::string(c.refusal).empty()) {
      ASSERT_TRUE(read) << err;
      EXPECT_EQ(kDef, inputs.definition);
      EXPECT_EQ("MOD7.PAR", inputs.parameter_name);
      EXPECT_EQ("parameters", inputs.parameter);
      EXPECT_EQ("table", inputs.tntable);
    } else {
      EXPECT_FALSE(read);
      EXPECT_NE(std::string::npos, err.find(c.refusal)) << err;
    }
  }
}

TEST(ShownTest, ControlAndNonAsciiBytesBecomeQuestionMarks) {
  EXPECT_EQ("MOD7.PAR", Shown("MOD7.PAR"));
  // The escape, the newline and the byte 0xC3 become one '?' each; "[2J" is printable and stays.
  EXPECT_EQ("A?[2J?B?", Shown("A\x1b[2J\nB\xc3"));
}

}  // namespace
}  // namespace econ

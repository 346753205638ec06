// The editing session without a window: each file operation in each state of the user's work
// (clean, unsaved, changed on disk by another program, a recovery copy pending) gives its
// outcome, its question and the files afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "disasm/exports.h"
#include "editor/session.h"
#include "foundation/system.h"
#include "graphics/catalogue.h"
#include "graphics/png_file.h"
#include "tests/editor/editor_harness.h"

namespace {

using navero_edit::outcome_t;
using navero_edit::session_t;

// The four starting states that arrange builds. Their values index both each row's expected array
// and state_names, so the order must match in all three places.
enum state_t { clean, unsaved, changed_on_disk, recovery_pending };
constexpr const char* state_names[] = {"clean", "unsaved", "changed on disk", "recovery pending"};
// as_before means the save file on disk still holds the bytes it had just before the operation
// ran. holds_memory means it now equals the session's SRAM bytes, as read by memory().
enum file_after_t { as_before, holds_memory };
using kind_t = outcome_t::kind_t;
using question_t = session_t::question_t;

// One cell of the table: the outcome and question the operation must return, and the files and the
// unsaved flag it must leave.
struct expected_t {
  kind_t kind;
  question_t question;
  file_after_t file;  // the loaded save file afterwards
  bool copy;          // a recovery copy exists afterwards
  bool unsaved;       // afterwards
};

class session_test : public ::testing::Test {
 public:
  // original keeps the fixture save so arrange can rewrite game.srm before every case. bad_rom is
  // 100 bytes of 0x5A; it serves both as a file that is no ROM and as a file that is no picture.
  void SetUp() override {
    files.write_rom();
    files.write_sram();
    original = files.read(files.sram);
    bad_rom = files.write("bad.sfc", std::vector<std::uint8_t>(100, 0x5A));
  }
  // Builds a session from the same initial files each time, with output captured so that loading
  // messages stay out of the test log.
  std::unique_ptr<session_t> start() {
    qo::output_capture_t quiet;
    return std::make_unique<session_t>(files.initial(true, true));
  }
  // Flips one bit of the SRAM in memory, then calls track_edits so the session can take note of
  // the change.
  void edit(session_t& s) {
    s.data().sram[0x40] ^= 0x01;
    s.track_edits();
  }
  // Puts files and session into one state. The old session is dropped first; then the recovery
  // folder, game.srm, and the save-as and export outputs are reset, so nothing left by an earlier
  // case is counted.
  void arrange(state_t state) {
    session.reset();
    std::filesystem::remove_all(navero_edit::recovery_folder());
    files.write("game.srm", original);
    std::filesystem::remove(files.folder + "copy.srm");
    std::filesystem::remove(files.folder + "modified_game.sfc");
    // A session that edits, keeps a recovery copy and is then destroyed unsaved when `earlier`
    // leaves scope. This leaves behind the copy the next session will find.
    if (state == recovery_pending) {
      auto earlier = start();
      edit(*earlier);
      earlier->keep_recovery_copy(0);  // then it ends without a word, as in a crash
      ASSERT_TRUE(copy_exists());
    }
    session = start();
    // changed_on_disk edits memory too, so it is also unsaved. It then writes a file that differs
    // at 0x1F04, so the disk matches neither original nor memory.
    if (state == unsaved || state == changed_on_disk) edit(*session);
    if (state == changed_on_disk) {
      std::vector<std::uint8_t> other = original;
      other[0x1F04] ^= 1;
      files.write("game.srm", other);
    }
  }
  // A picture for the catalogue entry `name`, one pixel moved to the next colour.
  std::string edited_picture(const char* name) {
    // Copies the bitmap of the named entry and bumps the pixel at row 9, column 13 modulo 16 (for
    // example 15 becomes 0). It writes the result as edited.png and returns its path, or an empty
    // string when the name is not in the catalogue.
    const navero_edit::bitmaps_t& catalogue = *session->data().catalogue;
    const std::int32_t entry = catalogue[name];
    if (entry < 0) return {};
    qo::bitmap_t edited = *catalogue.at(entry);
    edited.row(9)[13] = std::uint8_t((edited.row(9)[13] + 1) % 16);
    return files.write("edited.png", *qo::gfx::encode_png(edited));
  }
  std::int32_t entry_of(const char* name) { return (*session->data().catalogue)[name]; }
  // A recovery copy is looked up by the SRAM file's path, not by the session.
  bool copy_exists() { return std::filesystem::exists(navero_edit::recovery_file_for(files.sram)); }
  // The session's SRAM bytes, as long as the loaded file's size, so they can be compared with what
  // is on disk.
  std::vector<std::uint8_t> memory() {
    const navero_edit::data_t& d = session->data();
    return {d.sram, d.sram + d.sram_file_data.size};
  }

  editor_harness::fixture_files_t files{"editor-session"};
  std::vector<std::uint8_t> original;
  std::string bad_rom;
  std::unique_ptr<session_t> session;
};

// Every row runs in every state: 10 operations times 4 states, each case on freshly arranged
// files.
TEST_F(session_test, each_operation_in_each_state) {
  struct row_t {
    const char* operation;
    std::function<session_t::result_t(session_test&)> act;
    expected_t expected[4];  // by state_t
  };
  // Wraps operations that only return an outcome into a result with no question and no file name.
  const auto done = [](outcome_t o) { return session_t::result_t{std::move(o), question_t::none, {}}; };
  // An overwrite that needs confirmation comes back as cancelled, together with question
  // overwrite_changed.
  const kind_t ok = kind_t::done, failed = kind_t::failed, asked = kind_t::cancelled;
  const row_t rows[] = {
      {"save over the loaded file",
       [](session_test& t) { return t.session->save(t.files.folder, "game.srm"); },
       {{ok, question_t::none, holds_memory, false, false},
        {ok, question_t::none, holds_memory, false, false},
        {asked, question_t::overwrite_changed, as_before, false, true},
        {ok, question_t::none, holds_memory, false, false}}},
      {"save over it, overwrite confirmed",
       [](session_test& t) { return t.session->save(t.files.folder, "game.srm", true); },
       {{ok, question_t::none, holds_memory, false, false},
        {ok, question_t::none, holds_memory, false, false},
        {ok, question_t::none, holds_memory, false, false},
        {ok, question_t::none, holds_memory, false, false}}},
      {"save as another file",
       [](session_test& t) { return t.session->save(t.files.folder, "copy.srm"); },
       {{ok, question_t::none, as_before, false, false},
        {ok, question_t::none, as_before, false, true},
        {ok, question_t::none, as_before, false, true},
        {ok, question_t::none, as_before, true, false}}},
      {"discard",
       [=](session_test& t) {
         // After discard, a later keep_recovery_copy must not bring the copy back. In
         // recovery_pending, the expected table shows the earlier copy gone.
         t.session->discard();
         t.session->keep_recovery_copy(1000000);  // much later: nothing writes it again
         return done(outcome_t::done());
       },
       {{ok, question_t::none, as_before, false, false},
        {ok, question_t::none, as_before, false, true},
        {ok, question_t::none, as_before, false, true},
        {ok, question_t::none, as_before, false, false}}},
      {"load the save again",
       [=](session_test& t) { return done(t.session->load_save(t.files.folder, "game.srm")); },
       {{ok, question_t::none, as_before, false, false},
        {ok, question_t::none, as_before, false, false},
        {ok, question_t::none, as_before, false, false},
        {ok, question_t::none, as_before, true, false}}},
      {"restore what is offered",
       [=](session_test& t) {
         // Only recovery_pending has an offer; in the other states this row changes nothing, as
         // its expected cells show.
         if (auto offer = t.session->recovery_offer())
           t.session->answer_recovery(std::move(*offer), session_t::recovery_answer_t::restore);
         return done(outcome_t::done());
       },
       {{ok, question_t::none, as_before, false, false},
        {ok, question_t::none, as_before, false, true},
        {ok, question_t::none, as_before, false, true},
        {ok, question_t::none, as_before, true, true}}},
      {"load a ROM that is none",
       [=](session_test& t) { return done(t.session->load_rom(t.files.folder, "bad.sfc")); },
       {{failed, question_t::none, as_before, false, false},
        {failed, question_t::none, as_before, false, true},
        {failed, question_t::none, as_before, false, true},
        {failed, question_t::none, as_before, true, false}}},
      {"export the modified ROM",
       [=](session_test& t) { return done(t.session->export_data(navero_edit::export_rom, {})); },
       {{ok, question_t::none, as_before, false, false},
        {ok, question_t::none, as_before, false, true},
        {ok, question_t::none, as_before, false, true},
        {ok, question_t::none, as_before, true, false}}},
      {"import a picture",
       [=](session_test& t) {
         // Imports an edited copy of the flame picture into that same catalogue entry.
         return done(t.session->import_picture(t.entry_of("magic.flame"), t.edited_picture("magic.flame")));
       },
       {{ok, question_t::none, as_before, false, false},
        {ok, question_t::none, as_before, false, true},
        {ok, question_t::none, as_before, false, true},
        {ok, question_t::none, as_before, true, false}}},
      {"import a file that is no picture",
       [=](session_test& t) { return done(t.session->import_picture(t.entry_of("magic.flame"), t.bad_rom)); },
       {{failed, question_t::none, as_before, false, false},
        {failed, question_t::none, as_before, false, true},
        {failed, question_t::none, as_before, false, true},
        {failed, question_t::none, as_before, true, false}}},
  };
  for (const auto& row : rows)
    for (int state : {clean, unsaved, changed_on_disk, recovery_pending}) {
      // Names the row and state in any failure message from this iteration.
      SCOPED_TRACE(std::string(row.operation) + ", " + state_names[state]);
      arrange(state_t(state));
      // Both snapshots are taken after arrange and before act. In changed_on_disk, as_before is
      // therefore the other program's file, not original.
      const std::vector<std::uint8_t> file_before = files.read(files.sram);
      const std::vector<std::uint8_t> rom_before(session->data().image().begin(), session->data().image().end());
      session_t::result_t r;
      {
        // Output is captured only around the operation; a failure's message is checked through
        // r.outcome.line instead.
        qo::output_capture_t quiet;
        r = row.act(*this);
      }
      const expected_t& e = row.expected[state];
      EXPECT_EQ(r.outcome.kind, e.kind) << r.outcome.line;
      EXPECT_EQ(r.question, e.question);
      // The overwrite question must also name the file it is about.
      if (e.question == question_t::overwrite_changed) {
        EXPECT_EQ(r.file, "game.srm");
      }
      // memory() is read after the operation, so holds_memory compares against the bytes as the
      // operation left them.
      EXPECT_EQ(files.read(files.sram), e.file == holds_memory ? memory() : file_before);
      EXPECT_EQ(copy_exists(), e.copy);
      EXPECT_EQ(session->unsaved(), e.unsaved);
      // What each operation leaves beside the save.
      const std::string op = row.operation;
      if (op == "save as another file") {
        EXPECT_EQ(files.read(files.folder + "copy.srm"), memory());
      }
      if (op == "export the modified ROM") {
        // The exported ROM must equal the image as it was before the export.
        EXPECT_EQ(files.read(files.folder + "modified_game.sfc"), rom_before);
      }
      if (op == "load a ROM that is none") {
        // A refused ROM leaves the ROM loaded before, byte for byte, and reports the exact
        // message.
        EXPECT_TRUE(session->data().rom_loaded());
        EXPECT_EQ(std::vector<std::uint8_t>(session->data().image().begin(), session->data().image().end()),
                  rom_before);
        EXPECT_EQ(r.outcome.line, bad_rom + " is not a compatible ROM!\n");
      }
      // Both import rows come here. Only the real picture marks imports as unwritten and changes
      // the image; the failed import leaves the image as it was.
      if (op.starts_with("import")) {
        const bool imported = op == "import a picture";
        EXPECT_EQ(session->imports_unwritten(), imported);
        EXPECT_EQ(
            std::vector<std::uint8_t>(session->data().image().begin(), session->data().image().end()) != rom_before,
            imported);
      }
      // Reloading game.srm while a copy is pending keeps the copy offered, matching the copy
      // expected for that cell.
      if (op == "load the save again" && state == recovery_pending) {
        EXPECT_TRUE(session->recovery_offer());
      }
    }
}

}  // namespace

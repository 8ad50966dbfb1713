/*
 * Turns the program's arguments into a filled CommandLine, or into one message about what is
 * wrong. CLI11 splits the arguments first; then come the rules on which flags go together, the
 * conversion of numbers, sizes and paths, and last the choice of run mode. Checking stops at the
 * first failure, so a misplaced flag is reported before a malformed value: "--seed abc" without a
 * script is told where --seed belongs, not that abc is no number. The two small parsers can also
 * be called on their own and keep no state.
 */
#include "app/command_line.h"

#include <charconv>

#include <CLI/CLI.hpp>

#include "backend/window_state.h"
#include "platform/resources.h"

namespace trawl {
namespace {

// Upper limit for --screen and --size alike. The error texts below spell it out as 16384, so they
// have to change along with it.
constexpr int kMaxSide = backend::kMaxWindowSide;
using backend::kMinWindowSide;

// Succeeds when the whole text is one decimal number that fits T. Leading spaces and a plus sign
// are refused, as from_chars skips neither. With T = int a minus sign is accepted, so callers
// check the range themselves.
template <class T>
std::optional<T> WholeNumber(const std::string& text) {
  T v{};
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // from_chars is content with a valid prefix: for "12px" it yields 12 and leaves p at the 'p'.
  // Comparing p with end turns that into a failure. A number too large for T comes back through
  // ec.
  if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
  return v;
}

// Keeps the promise of a one-line message, since text from the parser may hold line breaks. Each
// break becomes a space, and trailing spaces are then dropped.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// Splits at the first x, so "1080x1920" gives "1080" and "1920". In "10x20x30" the second part is
// "20x30", which is no whole number, so it fails. A missing side, as in "x5" or "5x", leaves an
// empty part and fails too.
std::optional<glm::ivec2> ParseSize(const std::string& text) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  auto w = WholeNumber<int>(text.substr(0, x));
  auto h = WholeNumber<int>(text.substr(x + 1));
  if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide) return std::nullopt;
  return glm::ivec2{*w, *h};
}

// The unsigned type makes "-1" fail instead of wrapping round to a huge seed.
std::optional<uint64_t> ParseSeed(const std::string& text) { return WholeNumber<uint64_t>(text); }

// Neither pointer may be null. Some options write straight into `out` during parsing, so after a
// false return it may be partly filled and should not be used.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, std::string* error) {
  CLI::App app{"trawl - steer a little boat, drag a net, catch fish"};
  app.name("trawl");
  app.allow_extras(false);

  bool headless = false, checkContent = false, version = false;
  // These are taken as raw text so that a bad value gets a message naming its flag and quoting
  // what was typed, and a flag left out keeps the default in `out`.
  std::string seedText, screenText, sizeText, framesText, dataDir, contentDir;

  auto* oHeadless = app.add_flag("--headless", headless, "Run an automation script without a window");
  auto* oScript = app.add_option("--script", out->script, "Automation script to run (add --headless to run without a renderer)")
                      ->type_name("FILE");
  auto* oSeed = app.add_option("--seed", seedText, "Random seed of a script run (default 1)")->type_name("N");
  auto* oScreen = app.add_option("--screen", screenText, "Screen size of a script run (default 1080x1920)")
                      ->type_name("WxH");
  auto* oFullscreen = app.add_flag("--fullscreen", out->fullscreen, "Start in fullscreen");
  auto* oWindowed = app.add_flag("--windowed", out->windowed, "Start in a window (the default)");
  auto* oSize = app.add_option("--size", sizeText, "Window size (default 540x960)")->type_name("WxH");
  auto* oShot = app.add_option("--screenshot", out->screenshot, "Write a PNG after --frames frames and quit")
                    ->type_name("FILE");
  auto* oFrames = app.add_option("--frames", framesText, "Quit after N frames (default 60 with --screenshot)")
                      ->type_name("N");
  auto* oData = app.add_option("--data-dir", dataDir, "Where saves are kept (default $XDG_DATA_HOME/trawl)")
                    ->type_name("DIR");
  auto* oContent = app.add_option("--content-dir", contentDir, "Where the game's content is")->type_name("DIR");
  std::string sceneText;
  auto* oScene = app.add_option("--scene", sceneText, "Start from another scene template (default Scenes/Main)")
                     ->type_name("PATH");
  bool autoplay = false;
  std::string stagesText;
  auto* oAutoplay = app.add_flag("--autoplay", autoplay, "Let the bot play (windowed, or with --headless and --stages or --script)");
  auto* oStages = app.add_option("--stages", stagesText, "With --autoplay: quit once N stages were played")->type_name("N");
  auto* oRecord = app.add_option("--record", out->record, "Write a recording of the run, to play again with --replay")
                      ->type_name("FILE");
  auto* oReplay = app.add_option("--replay", out->replay, "Play a recording back (add --headless to go without a window)")
                      ->type_name("FILE");
  auto* oAuto = app.add_flag("--auto-resolution", out->autoResolution,
                             "Lower the render resolution once if the first game runs below 30 fps");
  auto* oCheck = app.add_flag("--check-content", checkContent, "Load every template and clip, report problems");
  app.add_flag("--version", version, "Print the version and exit");

  app.footer(
      "\nExamples:\n"
      "  trawl                                   play in a window\n"
      "  trawl --headless --script run.trawl     run an automation script\n"
      "  xvfb-run trawl --script run.trawl       the same, with a renderer for its screenshots\n"
      "  trawl --screenshot shot.png --frames 120\n"
      "  trawl --headless --autoplay --stages 3  let the bot play three stages\n"
      "  trawl --record run.jsonl                play, keeping a recording\n"
      "  trawl --replay run.jsonl                watch it again\n"
      "  trawl --check-content");
  // CLI11 reports a request for help by throwing CallForHelp, which is itself a ParseError. Its
  // handler must stay first, or --help would end as an error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out->mode = RunMode::Help;
    out->helpText = app.help();
    return true;
  } catch (const CLI::ParseError& e) {
    *error = OneLine(e.what());
    return false;
  }

  // Answered before the combination rules, so --version works beside flags that would otherwise
  // clash. A line that does not parse still fails first.
  if (version) {
    out->mode = RunMode::Version;
    return true;
  }
  // Which flags go together. Checked here rather than through the parser so
  // the help stays readable and each message says what to do instead.
  auto given = [](const CLI::Option* o) { return o->count() > 0; };
  // Returns false so that a check can set the message and leave in one statement.
  auto conflict = [&](const CLI::Option* a, const std::string& why) {
    *error = a->get_name() + " " + why;
    return false;
  };
  // --content-dir and --scene are absent from this list because they choose what gets checked.
  if (given(oCheck))
    for (auto* o : {oHeadless, oScript, oSeed, oScreen, oFullscreen, oWindowed, oSize, oShot, oFrames, oData, oAuto,
                    oAutoplay, oStages, oRecord, oReplay})
      if (given(o)) return conflict(o, "cannot be combined with --check-content");
  if (given(oReplay)) {
    // A replay brings its own seed, screen, scene and save.
    for (auto* o : {oScript, oSeed, oScreen, oAutoplay, oStages, oRecord, oData, oScene, oShot, oFrames, oSize})
      if (given(o)) return conflict(o, "cannot be combined with --replay (the recording says how the run went)");
    if (out->replay.empty()) {
      *error = "--replay: the file name is empty";
      return false;
    }
  }
  if (given(oStages) && !autoplay) return conflict(oStages, "is for --autoplay runs");
  if (given(oStages) && given(oScript)) return conflict(oStages, "cannot be combined with --script (the script says when to stop)");
  // --autoplay without --stages is not enough here, and adding --frames does not help: it is
  // refused with --headless further down.
  if (headless && !given(oScript) && !given(oReplay) && !(autoplay && given(oStages)))
    return conflict(oHeadless, "needs --script FILE, --replay FILE or --autoplay --stages N (something to end the run)");
  // A headless bot run may set these without a script, but "--autoplay --stages 3 --seed 7" in a
  // window is refused.
  for (auto* o : {oSeed, oScreen})
    if (given(o) && !given(oScript) && !headless) return conflict(o, "is for --script and --headless runs");
  // Of these, --fullscreen and --windowed can still accompany --replay at this point, and they are
  // refused only when --headless is given as well.
  for (auto* o : {oFullscreen, oWindowed, oSize, oShot, oFrames})
    if (given(o) && (given(oScript) || headless))
      return conflict(o, std::string("is for windowed play and cannot be combined with ") +
                             (headless ? "--headless" : "--script (use the script's screenshot command)"));
  if (out->fullscreen && out->windowed) return conflict(oFullscreen, "and --windowed exclude each other");
  if (oSeed->count()) {
    auto s = ParseSeed(seedText);
    if (!s) {
      *error = "--seed: expected a whole number 0 or more, found \"" + seedText + "\"";
      return false;
    }
    out->seed = *s;
  }
  if (oScreen->count()) {
    auto s = ParseSize(screenText);
    if (!s) {
      *error = "--screen: expected WIDTHxHEIGHT (1 to 16384 each), found \"" + screenText + "\"";
      return false;
    }
    out->screen = *s;
  }
  if (oSize->count()) {
    auto s = ParseSize(sizeText);
    // ParseSize accepts sides from 1 up, which suits --screen; a real window has a higher minimum,
    // checked here. Testing !s first keeps the empty optional from being read.
    if (!s || s->x < kMinWindowSide || s->y < kMinWindowSide) {
      *error = "--size: expected WIDTHxHEIGHT (" + std::to_string(kMinWindowSide) + " to 16384 each), found \"" +
               sizeText + "\"";
      return false;
    }
    out->size = *s;
  }
  if (oFrames->count()) {
    auto n = WholeNumber<int>(framesText);
    if (!n || *n < 1) {
      *error = "--frames: expected a whole number 1 or more, found \"" + framesText + "\"";
      return false;
    }
    out->frames = *n;
  }
  if (oShot->count()) {
    if (out->screenshot.empty()) {
      *error = "--screenshot: the file name is empty";
      return false;
    }
    // A count from --frames wins: with "--frames 120" the picture comes after 120 frames, and
    // without it after 60.
    if (!out->frames) out->frames = 60;
  }
  if (oStages->count()) {
    auto n = WholeNumber<int>(stagesText);
    if (!n || *n < 1) {
      *error = "--stages: expected a whole number 1 or more, found \"" + stagesText + "\"";
      return false;
    }
    out->stages = *n;
  }
  if (oRecord->count() && out->record.empty()) {
    *error = "--record: the file name is empty";
    return false;
  }
  out->autoplay = autoplay;
  out->headless = headless;
  // The mode below depends on whether --script was given, not on its text, so an empty name would
  // otherwise select a script run with no file to open.
  if (oScript->count() && out->script.empty()) {
    *error = "--script: the file name is empty";
    return false;
  }
  // Left unset when the flag is absent, so the caller can tell "not given" from a chosen
  // directory. An empty name is refused to keep those two cases apart.
  if (oData->count()) {
    if (dataDir.empty()) {
      *error = "--data-dir: the directory name is empty";
      return false;
    }
    out->dataDir = dataDir;
  }
  if (oContent->count()) {
    if (contentDir.empty()) {
      *error = "--content-dir: the directory name is empty";
      return false;
    }
    out->contentDir = contentDir;
  }
  if (oScene->count()) {
    // A resource path, never a file name: it cannot leave the content folder.
    if (!ResourceStore::IsSafePath(sceneText)) {
      *error = "--scene: \"" + sceneText + "\" is not a content path such as Scenes/Demo";
      return false;
    }
    out->scene = sceneText;
  }
  // The order decides where flags overlap. "--headless --replay f" must be Replay, with
  // out->headless telling that there is no window, so replay is tested before headless.
  // "--headless --script f" must be Headless, so headless is tested before script. A headless bot
  // run is Headless with an empty script, while --autoplay in a window stays Play.
  out->mode = checkContent      ? RunMode::CheckContent
              : given(oReplay)  ? RunMode::Replay
              : headless        ? RunMode::Headless
              : given(oScript)  ? RunMode::Script
                                : RunMode::Play;
  return true;
}

}  // namespace trawl

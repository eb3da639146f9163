/*
 * Turns the command line into an Options value, or into one error message, and holds the help
 * text. Parse walks the arguments once from left to right; an option that takes a value consumes
 * the next argument, small parsers in the unnamed namespace convert it, and a range check follows
 * before the walk goes on. The first bad argument ends the parse with nullopt, so a caller never
 * sees a half-filled Options. Conflicts between options are judged only after the walk, which
 * makes their order on the command line irrelevant. An option given twice keeps its last value.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/ads/AdSettings.h"
#include "platform/net/RealtimeDatabase.h"

namespace {
// Accepts a whole decimal number and nothing around it: "42" and "-5" pass, while "", " 42",
// "+42", "42a" and a number too large for long long fail. On failure to read a number out keeps
// what it held, so callers test the result before they look at out.
bool ParseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops without an error at the first character that is not a digit, so "12abc"
    // reads as 12; comparing the end pointer is what rejects the tail.
    return ec == std::errc() && p == s.data() + s.size();
}
// Like ParseInt for decimals, but leading spaces and exponents such as "1e-2" pass. The out
// argument may be written even when the result is false ("1.5x" stores 1.5), so a caller must drop
// it after a failure; Parse does, as it gives up on the whole Options.
bool ParseFloat(const std::string& s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        // stof reads "inf" and "nan" as numbers. A NaN would slip through range checks written as
        // "below the least or above the most", since both comparisons are false for it, so it has
        // to stop here.
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        // stof throws both for text without a number, including an empty one, and for a value
        // beyond a float's range, such as "1e50"; either is simply a bad value here.
        return false;
    }
}
// Reads WIDTHxHEIGHT with a small x: "1280x720" splits at index 4 into 1280 and 720. A missing
// side leaves an empty string, which ParseInt refuses, and in "1x2x3" the second part "2x3" is
// refused for its tail. The outputs are written only on success.
bool ParseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    long long a, b;
    if (!ParseInt(s.substr(0, x), a) || !ParseInt(s.substr(x + 1), b)) return false;
    // The range is checked while the numbers are still long long, so the narrowing to int below
    // cannot overflow.
    if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
    w = int(a);
    h = int(b);
    return true;
}
// Reads W:H as a ratio, so "16:9" gives about 1.78. Both numbers must be from 1 to 100, which also
// rules out a division by zero; a pixel size such as "1920:1080" is refused.
bool ParseAspect(const std::string& s, float& aspect) {
    auto colon = s.find(':');
    if (colon == std::string::npos) return false;
    long long a, b;
    if (!ParseInt(s.substr(0, colon), a) || !ParseInt(s.substr(colon + 1), b)) return false;
    if (a <= 0 || b <= 0 || a > 100 || b > 100) return false;
    // Both sides become floats before the division: as integers 4:3 would come out as 1.
    aspect = float(a) / float(b);
    // Framings from 1:4 to 4:1 are plausible screens; beyond that is a typing error.
    return aspect >= 0.25f && aspect <= 4.f;
}
// A scene is found by name inside the content folder; a path could reach any file on the disk.
bool IsSceneName(const std::string& s) {
    // Any ".." is refused, even inside a name such as "a..b", and so is an empty name. Both kinds
    // of slash count whatever the platform.
    return !s.empty() && s.find_first_of("/\\") == std::string::npos && s.find("..") == std::string::npos;
}
}  // namespace

// Expects error to be empty on entry: many branches write their own message only when it is still
// empty, so old text in it would hide the real reason. The program's own name must not be among
// args, as it would be reported as an unexpected argument.
std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current option and moves i onto it, so the loop's own step
        // then passes over both. The value is taken as it stands, even if it looks like an option:
        // "--log --headless" names a log file "--headless" and leaves headless off.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                // Set before the caller's range message gets its turn; the error.empty() tests
                // below keep this more exact text.
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // The walk does not stop here, so a bad argument after --help still makes the parse
            // fail.
            o.help = true;
        } else if (a == "--frames") {
            long long n;
            // The || chain matters: n is read only after ParseInt has filled it. Zero frames is
            // accepted, and the default of -1 for no limit cannot be typed.
            if (!value(v) || !ParseInt(v, n) || n < 0) { if (error.empty()) error = "--frames needs a whole number of frames"; return std::nullopt; }
            o.frames = n;
        } else if (a == "--dt") {
            // Zero is refused because a dt of 0 in Options stands for no fixed step given.
            if (!value(v) || !ParseFloat(v, o.dt) || o.dt <= 0 || o.dt > 1) { if (error.empty()) error = "--dt needs seconds per frame, above 0 and at most 1"; return std::nullopt; }
        } else if (a == "--offscreen") {
            o.offscreen = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
            if (!IsSceneName(o.scene)) {
                error = "--scene needs the name of a scene in the content's scenes folder, such as Main, game or Demo, "
                        "not a path (got \"" + o.scene + "\")";
                return std::nullopt;
            }
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return std::nullopt;
            if (o.assetsDir.empty()) { error = "--assets needs a folder"; return std::nullopt; }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
            if (o.dataDir.empty()) { error = "--data-dir needs a folder"; return std::nullopt; }
        } else if (a == "--log") {
            if (!value(o.logFile)) return std::nullopt;
            if (o.logFile.empty()) { error = "--log needs a file name"; return std::nullopt; }
        } else if (a == "--fps") {
            // Here 0 is a real choice, no cap, which is why the field's default is -1 and not 0.
            if (!value(v) || !ParseFloat(v, o.fpsCap) || o.fpsCap < 0 || o.fpsCap > 1000) { if (error.empty()) error = "--fps needs frames per second from 0 (no cap) to 1000"; return std::nullopt; }
        } else if (a == "--seed") {
            long long n;
            if (!value(v) || !ParseInt(v, n) || n < 0) { if (error.empty()) error = "--seed needs a whole number"; return std::nullopt; }
            o.seed = static_cast<unsigned long long>(n);
            // Keeps "--seed 0" apart from no seed at all, since seed is 0 in both cases.
            o.seedGiven = true;
        } else if (a == "--size") {
            if (!value(v) || !ParseSize(v, o.width, o.height)) { if (error.empty()) error = "--size needs WIDTHxHEIGHT, for example 1280x720"; return std::nullopt; }
        } else if (a == "--aspect") {
            if (!value(v) || !ParseAspect(v, o.aspect)) { if (error.empty()) error = "--aspect needs W:H with whole numbers, for example 16:9 or 4:3"; return std::nullopt; }
            // The text is kept beside the ratio because the ratio alone cannot give it back: 4:3
            // and 8:6 yield the same aspect.
            o.aspectText = v;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
            if (o.screenshot.empty()) { error = "--screenshot needs a file name"; return std::nullopt; }
        } else if (a == "--raster-scale") {
            if (!value(v) || !ParseFloat(v, o.rasterScale) || o.rasterScale <= 0 || o.rasterScale > 8) { if (error.empty()) error = "--raster-scale needs a number above 0 and at most 8"; return std::nullopt; }
        } else if (a == "--developer") {
            o.developer = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--autoplay-miss") {
            if (!value(v) || !ParseFloat(v, o.autoplayMiss) || o.autoplayMiss < 0 || o.autoplayMiss > 1) { if (error.empty()) error = "--autoplay-miss needs a fraction from 0 to 1"; return std::nullopt; }
        } else if (a == "--ads") {
            // Only a trial run: the parsed overrides are dropped and the text itself stays in
            // Options, so a mistake is reported at the command line.
            eng::ads::TestNetworkOverrides checked;
            if (!value(o.ads)) return std::nullopt;
            if (std::string e = eng::ads::ParseTestNetworkOptions(o.ads, checked); !e.empty()) { error = "--ads: " + e; return std::nullopt; }
        } else if (a == "--remote") {
            std::string why;
            if (!value(o.remote)) return std::nullopt;
            // The address is only checked for being of a supported kind; why carries the reason
            // into the message.
            if (!eng::RealtimeDatabase::IsSupportedAddress(o.remote, &why)) { error = "--remote: " + why; return std::nullopt; }
        } else if (a == "--until-level") {
            long long n;
            // Levels count from 1, which leaves the field's default of 0 free to mean no target.
            if (!value(v) || !ParseInt(v, n) || n < 1 || n > 36) { if (error.empty()) error = "--until-level needs a level from 1 to 36"; return std::nullopt; }
            o.untilLevel = int(n);
        } else if (a == "--balance") {
            o.balance = true;
        } else if (a == "--tries") {
            long long n = 0;
            if (!value(v) || !ParseInt(v, n) || n < 1 || n > 10000) { if (error.empty()) error = "--tries needs a whole number of plays from 1 to 10000"; return std::nullopt; }
            // Sets the count alone; of the options that tune the balance report, only
            // --balance-merge also turns the report on.
            o.tries = int(n);
        } else if (a == "--levels") {
            long long from = 0, to = 0;
            // A missing value and a value without a dash both end as npos, so one test below
            // handles them, while the error text still tells them apart.
            auto dash = value(v) ? v.find('-') : std::string::npos;
            // The npos test must come first, as the substr calls rely on a real dash position.
            // "1-36" gives 1 and 36, and "7-7" is a single level. "-3-5" fails, because its first
            // dash leaves nothing in front. Checking from at the bottom, to at the top and their
            // order keeps both within 1 to 36.
            if (dash == std::string::npos || !ParseInt(v.substr(0, dash), from) || !ParseInt(v.substr(dash + 1), to) ||
                from < 1 || to > 36 || from > to) { if (error.empty()) error = "--levels needs FROM-TO, levels from 1 to 36, for example 1-36"; return std::nullopt; }
            o.firstLevel = int(from);
            o.lastLevel = int(to);
        } else if (a == "--aim-error") {
            // An error of 0 is a valid request for a perfect aim and differs from the default of
            // -1, which leaves the choice to the report.
            if (!value(v) || !ParseFloat(v, o.aimError) || o.aimError < 0 || o.aimError > 200) { if (error.empty()) error = "--aim-error needs pixels from 0 to 200"; return std::nullopt; }
        } else if (a == "--release-error") {
            if (!value(v) || !ParseFloat(v, o.releaseError) || o.releaseError < 0 || o.releaseError > 5) { if (error.empty()) error = "--release-error needs seconds from 0 to 5"; return std::nullopt; }
        } else if (a == "--balance-svg") {
            if (!value(o.balanceSvg) || o.balanceSvg.empty()) { if (error.empty()) error = "--balance-svg needs a file name"; return std::nullopt; }
        } else if (a == "--balance-json") {
            if (!value(o.balanceJson) || o.balanceJson.empty()) { if (error.empty()) error = "--balance-json needs a file name"; return std::nullopt; }
        } else if (a == "--balance-merge") {
            // Without this a second --balance-merge would add to the first list instead of
            // replacing it.
            o.balanceMerge.clear();
            if (value(v))
                for (size_t at = 0; at <= v.size();) {
                    // Without a further comma find returns npos, and min turns that into the end
                    // of the text. For "a.json,,b.json" the commas found are 6, 7 and then the
                    // end, 14: the first and last pieces are kept, the empty one at 7 is skipped,
                    // and at becomes 15, which ends the loop.
                    size_t comma = std::min(v.find(',', at), v.size());
                    if (comma > at) o.balanceMerge.push_back(v.substr(at, comma - at));
                    at = comma + 1;
                }
            // Catches a missing value as well as one made of commas alone, since both leave the
            // list empty.
            if (o.balanceMerge.empty()) { if (error.empty()) error = "--balance-merge needs the runs' files, separated by commas"; return std::nullopt; }
            // Merging is a form of the balance report, so --balance need not be given too.
            o.balance = true;
        } else if (a == "--launcher") {
            if (!value(o.launcher)) return std::nullopt;
            // The comparison is exact, including case. A new kind of launcher has to be added
            // here, in the message and in Usage.
            if (o.launcher != "slingshot" && o.launcher != "cannon-v1" && o.launcher != "cannon-v2") {
                error = "--launcher needs slingshot, cannon-v1 or cannon-v2 (got \"" + o.launcher + "\")";
                return std::nullopt;
            }
        } else if (a == "--sync-saves") {
            o.syncSaves = true;
        } else if (a == "--stats") {
            if (!value(o.statsFile)) return std::nullopt;
            if (o.statsFile.empty()) { error = "--stats needs a file name"; return std::nullopt; }
        } else if (a == "--record") {
            if (!value(o.recordFile)) return std::nullopt;
            if (o.recordFile.empty()) { error = "--record needs a file name"; return std::nullopt; }
        } else if (a == "--replay") {
            if (!value(o.replayFile)) return std::nullopt;
            if (o.replayFile.empty()) { error = "--replay needs a recording's file name"; return std::nullopt; }
        } else if (a.rfind("--", 0) == 0) {
            // Only a double dash counts as an option's start; an unknown short one such as "-x"
            // falls through to the unexpected argument message.
            error = "unknown option " + a + " (see --help)";
            return std::nullopt;
        } else {
            error = "unexpected argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Checked after the walk, so the two may come in either order and with anything between them.
    if (o.headless && o.offscreen) {
        error = "--headless draws nothing and --offscreen draws unseen: choose one";
        return std::nullopt;
    }
    // An empty name stands for not given here, which holds because both options refuse an empty
    // file name above.
    if (!o.recordFile.empty() && !o.replayFile.empty()) {
        error = "--record and --replay cannot be used together";
        return std::nullopt;
    }
    return o;
}

std::string Options::Usage() {
    // The defaults and ranges in this text are written by hand, not taken from Options or from the
    // checks in Parse, so a change there, such as the 10 plays of --tries or the last level 36,
    // must be repeated here.
    return "usage: slingahoy [options]\n"
           "  --headless        no window, no drawing, silent sound\n"
           "  --offscreen       draw unseen with SDL's offscreen video driver (for --screenshot\n"
           "                    without a display); without it that driver counts as no display\n"
           "  --frames N        quit after N frames\n"
           "  --dt S            fixed frame step in seconds (headless default 1/60)\n"
           "  --fps N           in a window, at most N frames a second; default: the display's\n"
           "                    refresh rate (60 when unknown); --fps 0 lifts the cap\n"
           "  --scene NAME      first scene (assets/scenes/NAME.json); a name, not a path;\n"
           "                    default Main (the menu); --scene game starts play directly\n"
           "  --assets DIR      content folder (default: the one shipped with the program)\n"
           "  --data-dir DIR    where saved progress lives (default: the per-user data folder)\n"
           "                    (and, when given, the sprite rasters kept between runs)\n"
           "  --log FILE        also write the log to FILE, started afresh on each run\n"
           "  --seed N          seed of the random generator\n"
           "  --size WxH        window (or virtual screen) size, default 1280x720\n"
           "  --aspect W:H      keep the game area at this aspect inside the window, with black\n"
           "                    bars (phones 16:9, 2:1; tablets 4:3, 5:4, 3:2); default: the window's,\n"
           "                    kept from 5:4 to 19.5:9 (bars beyond that: the game is landscape)\n"
           "  --screenshot FILE write the last drawn frame as PNG (window mode; with --frames N,\n"
           "                    after frame N)\n"
           "  --raster-scale S  SVG sprites are rasterized at S times their size, default 2\n"
           "  --autoplay        a bot plays: it presses play on the menu, then aims, drags and\n"
           "                    releases the slingshot;\n"
           "                    after a loss it takes a revive or restarts\n"
           "  --autoplay-miss P the bot aims a fraction P of its throws into the sea\n"
           "  --until-level N   quit once level N is completed (exit code 3 if the game ends first)\n"
           "  --balance         (with --headless) plays each level from its start with the exact\n"
           "                    bot and with one that errs as a person (see README), prints each\n"
           "                    level's win rates and writes the curve to balance.svg\n"
           "  --tries N         plays per level and bot for --balance, default 10\n"
           "  --balance-svg F   where --balance writes its chart\n"
           "  --levels A-B      the levels --balance plays, default 1-36\n"
           "  --aim-error PX    the human model's error on the release point (see README)\n"
           "  --release-error S the human model's error on the release moment\n"
           "  --balance-json F  --balance also writes its counts to F, for --balance-merge\n"
           "  --balance-merge A,B,...  joins the counts of runs over parts of the levels into\n"
           "                    one report and chart instead of playing (tools/balance.sh)\n"
           "  --launcher KIND   what stands on the deck: slingshot (default), cannon-v1 (aim by\n"
           "                    dragging behind the cannon) or cannon-v2 (aim by swiping); the\n"
           "                    cannon fires with the HUD's fire button\n"
           "  --ads TEXT        the test advertisements: fill=F,delay=S,fail-show=F,countdown=S\n"
           "                    (F from 0 to 1, S seconds; any of them), or off (never filled)\n"
           "  --remote URL      read the remote settings from URL/AdSettings.json (https://,\n"
           "                    http:// or file://); default: the content's remote/ folder\n"
           "  --developer       the play scene opens with its developer panel (time scale,\n"
           "                    trajectory line, input method, level jump); a 2 s press on the\n"
           "                    HUD's level counter opens it too\n"
           "  --sync-saves      every save waits for its disk sync on the main thread (default:\n"
           "                    a writer thread syncs; a frame that shows a save waits for it)\n"
           "  --stats FILE      at exit, write a JSON summary of the run (frame times, draw\n"
           "                    calls, textures, memory, time to the first frame)\n"
           "                    with allocations per steady frame, the longest frames and\n"
           "                    each level's figures\n"
           "  --record FILE     write what the run needs to play itself again: seed, frame\n"
           "                    steps, input with frame numbers, the starting save\n"
           "  --replay FILE     play a recording back (headless or in a window) in a fresh data\n"
           "                    folder, or in --data-dir; it ends with the recorded progress\n"
           "  --help            this text\n"
           "exit codes: 0 done, 1 bad command line, no screenshot or the data folder in use by\n"
           "  another copy of the game, 2 content failed to load,\n"
           "  3 the game ended before the --until-level level was completed,\n"
           "  4 a --replay did not follow its recording\n"
           "keys: F11 toggles fullscreen; Escape is the back key\n";
}

/*
 * Plays a text script against the running application, reading and running one line at a time.
 * runScript trims each line and splits it into a name and arguments; ScriptRun looks the name up
 * in a table of handlers, which act through the test driver, the edited box, the clock, the
 * application or the frame runner. Handlers return a Flow that says whether to read on, while a
 * bad line or a failed expectation is thrown and turned into an exit status by runScript. Only
 * wait and hold call the frame runner, so a script puts a wait after a command whose effect needs
 * frames.
 */
#include "platform/host/HostScript.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Director.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestDriver.h"
#include "platform/host/SceneDump.h"
#include "platform/host/ScreenBoxes.h"
#include "platform/host/Snapshot.h"

namespace engine::host {

namespace {

// A line that cannot run.
struct ScriptError {
    // Printed by runScript after the line number, so it carries no position of its own.
    std::string message;
};

// A check that did not hold.
struct ExpectationFailed {
    std::string message;
};

// What runScript does after a command: read the next line, end the run as passed, or return
// kScriptCrashed. Failures are not among the values because they travel as exceptions.
enum class Flow { Next, Quit, Crash };

// One script line taken apart. The arguments are kept in two forms because a TEXT may hold spaces:
// `tap-text New Game` has the rest "New Game" and the words "New" and "Game".
struct Command {
    std::string name;
    std::string rest;                // everything after the name, trimmed: the TEXT argument
    std::vector<std::string> words;  // the same, split at white space
};

// Text that is all white space gives an empty string; the early return is needed because substr
// throws when it starts at npos.
std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The line must come in trimmed: rest is cut off by the length of the name, which is right only
// when the name starts at column 0. With a leading space, " wait 2" would give the rest "t 2".
Command parseCommand(const std::string& line) {
    Command command;
    std::istringstream words(line);
    words >> command.name;
    command.rest = trimmed(line.substr(command.name.size()));
    for (std::string word; words >> word;) command.words.push_back(word);
    return command;
}

// Extra words are an error as much as missing ones. Once this has passed, a handler may index
// words below `count` without a check of its own.
void expectWords(const Command& command, size_t count, const char* usage) {
    if (command.words.size() != count) throw ScriptError{command.name + " takes " + usage};
}

// For arguments that may hold spaces: those inside the text stay as written, those around it are
// gone. The reference points into the command, so it must not outlive it.
const std::string& textArgument(const Command& command) {
    if (command.rest.empty()) throw ScriptError{command.name + " needs a text"};
    return command.rest;
}

// from_chars stops at the first character that does not fit, so the end is compared too: "1.5s"
// reads as 1.5 but is refused. It also accepts "inf" and "nan", which the isfinite test turns
// away, and it does not depend on the locale.
double number(const std::string& word) {
    double value = 0;
    auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (status != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        throw ScriptError{"bad number '" + word + "'"};
    return value;
}

// For durations and clock steps, which may be zero but must not run backwards.
double nonNegative(const std::string& word) {
    double value = number(word);
    if (value < 0) throw ScriptError{"'" + word + "' must not be negative"};
    return value;
}

// The whole word must be an int: "3.0" and "3x" leave characters over, and a value outside the
// range of int gives an error status instead of wrapping around.
int integer(const std::string& word) {
    int value = 0;
    auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (status != std::errc() || end != word.data() + word.size()) throw ScriptError{"bad number '" + word + "'"};
    return value;
}

// Reads words[first] and words[first + 1] unchecked, so callers run expectWords before it. For
// `drag X1 Y1 X2 Y2`, first is 0 for the start and 2 for the end.
Vec2 point(const Command& command, size_t first) {
    return {static_cast<float>(number(command.words[first])), static_cast<float>(number(command.words[first + 1]))};
}

using NodeMatch = std::function<bool(Node*)>;

// A node the player can reach: on the screen, not hidden, not at scale 0 in a closed popup. Its own
// opacity does not count: a transparent button is a tap zone over a picture drawn beside it.
std::vector<Node*> reachable(const NodeMatch& match) {
    // The screen test comes first, so `match` is asked only about nodes that pass it.
    return test::findAll([&](Node* node) { return isOnScreen(*node) && match(node); });
}

const Label* asLabel(Node* node) { return dynamic_cast<const Label*>(node); }

// A label the player reads: reachable, and not fully transparent.
NodeMatch shownLabel(const std::function<bool(const std::string&)>& textMatches) {
    // textMatches is copied, because the returned function outlives this call. Whatever it
    // captured by reference must still exist when the match runs; the handlers use the match
    // before they return.
    return [textMatches](Node* node) {
        const Label* label = asLabel(node);
        return label && label->getOpacity() > 0 && textMatches(label->getString());
    };
}

// `what` completes the error message, as in "no visible node named 'ok' in the running scene".
// When several nodes match, the first one found is tapped without a word, unlike in tap-tag.
void tapFirst(const NodeMatch& match, const std::string& what) {
    std::vector<Node*> nodes = reachable(match);
    if (nodes.empty()) throw ScriptError{"no visible node " + what + " in the running scene"};
    test::tap(nodes.front());
}

// "MenuItemImage "ok" at (300,400)": enough to tell nodes that share a tag apart.
std::string nodeAndTapPoint(const Node& node) {
    const Vec2 centre = node.getWorldCenter();
    std::ostringstream text;
    text << node.className() << " \"" << node.getName() << "\" at (" << centre.x << "," << centre.y << ")";
    return text.str();
}

// Turns a missing application into a script error, so that background and foreground never call
// through a null pointer.
Application& application() {
    Application* app = Application::getInstance();
    if (!app) throw ScriptError{"there is no application"};
    return *app;
}

// Runs the commands of one script. It holds references to the frame runner and the output stream,
// so both must outlive it. It keeps nothing from one command to the next; what a command changes
// lives in the scene, the clock or the application.
class ScriptRun {
public:
    ScriptRun(const FrameRunner& runFrames, std::ostream& out) : runFrames_(runFrames), out_(out) {}

    // Flow::Quit also when the host was asked to stop during the command.
    Flow execute(const Command& command) {
        // Built once, on the first command. The handlers check their own arguments, so a new
        // command needs an entry here and a method that starts with expectWords, textArgument or a
        // test of its own.
        static const std::map<std::string, Flow (ScriptRun::*)(const Command&)> handlers = {
            {"wait", &ScriptRun::wait},
            {"clock", &ScriptRun::moveClock},
            {"tap", &ScriptRun::tap},
            {"tap-node", &ScriptRun::tapNode},
            {"tap-tag", &ScriptRun::tapTag},
            {"tap-text", &ScriptRun::tapText},
            {"tap-picture", &ScriptRun::tapPicture},
            {"drag", &ScriptRun::drag},
            {"hold", &ScriptRun::hold},
            {"back", &ScriptRun::back},
            {"type", &ScriptRun::type},
            {"clear", &ScriptRun::clear},
            {"background", &ScriptRun::background},
            {"foreground", &ScriptRun::foreground},
            {"dump", &ScriptRun::dump},
            {"snapshot", &ScriptRun::snapshot},
            {"expect-text", &ScriptRun::expectText},
            {"quit", &ScriptRun::quit},
            {"crash", &ScriptRun::crash},
        };
        // Names must match exactly, upper and lower case included.
        auto handler = handlers.find(command.name);
        if (handler == handlers.end()) throw ScriptError{"unknown command '" + command.name + "'"};
        return (this->*handler->second)(command);
    }

private:
    Flow wait(const Command& command) {
        expectWords(command, 1, "S (seconds)");
        // The number is checked before the runner is called, so a bad one runs no frames. A false
        // from the runner is a stop request and ends the script as passed.
        return runFrames_(nonNegative(command.words[0])) ? Flow::Next : Flow::Quit;
    }

    // The plus sign is required and cut off before parsing, as from_chars takes no leading '+':
    // "+90" moves the clock by 90 minutes, "+-5" is refused as negative, and a lone "+" fails the
    // length test.
    Flow moveClock(const Command& command) {
        expectWords(command, 1, "+M (minutes)");
        const std::string& word = command.words[0];
        if (word.size() < 2 || word[0] != '+') throw ScriptError{"clock takes +M (minutes)"};
        ManualClock* clock = manualClock();
        if (!clock) throw ScriptError{"clock needs --fast: the real wall clock cannot be moved"};
        clock->advanceMinutes(nonNegative(word.substr(1)));
        return Flow::Next;
    }

    Flow tap(const Command& command) {
        expectWords(command, 2, "X Y");
        // Taps whatever lies at the point; unlike the commands that look for a node, this one does
        // not check that there is one.
        test::tapAt(point(command, 0));
        return Flow::Next;
    }

    Flow tapNode(const Command& command) {
        const std::string& name = textArgument(command);
        // The whole name has to be equal; a part of it does not match.
        tapFirst([&](Node* node) { return node->getName() == name; }, "named '" + name + "'");
        return Flow::Next;
    }

    // Tags repeat across a screen: with several nodes to choose from, the script says which.
    Flow tapTag(const Command& command) {
        if (command.words.empty() || command.words.size() > 2) throw ScriptError{"tap-tag takes TAG [N]"};
        const std::string& tagWord = command.words[0];
        const int tag = integer(tagWord);
        std::vector<Node*> nodes = reachable([&](Node* node) { return node->getTag() == tag; });
        if (nodes.empty()) throw ScriptError{"no visible node with tag " + tagWord + " in the running scene"};
        if (command.words.size() == 2) {
            const int nth = integer(command.words[1]);
            // N counts from 1: with three nodes, 3 taps index 2, while 0 and 4 are errors. The
            // lower bound is tested before the cast, since a negative int would become a huge
            // size_t.
            if (nth < 1 || static_cast<size_t>(nth) > nodes.size())
                throw ScriptError{"tap-tag " + tagWord + " " + command.words[1] + ": " + std::to_string(nodes.size()) +
                                  " visible nodes carry tag " + tagWord};
            test::tap(nodes[static_cast<size_t>(nth - 1)]);
            return Flow::Next;
        }
        if (nodes.size() > 1) {
            // Each candidate is listed with the number that picks it, so the message itself tells
            // how to write the command.
            std::string names;
            for (size_t i = 0; i < nodes.size(); ++i)
                names += "\n  " + std::to_string(i + 1) + ": " + nodeAndTapPoint(*nodes[i]);
            throw ScriptError{std::to_string(nodes.size()) + " visible nodes carry tag " + tagWord +
                              " (say which with tap-tag " + tagWord + " N):" + names};
        }
        test::tap(nodes.front());
        return Flow::Next;
    }

    Flow tapText(const Command& command) {
        const std::string& text = textArgument(command);
        // The label's whole text must be equal to TEXT, whereas expect-text is content with a part
        // of it.
        tapFirst(shownLabel([&](const std::string& shown) { return shown == text; }), "with the text '" + text + "'");
        return Flow::Next;
    }

    // Most buttons show a picture and carry neither a name nor a text. A grid repeats its buttons'
    // picture, and those under a popup are disabled: the one that takes the tap comes first.
    Flow tapPicture(const Command& command) {
        const std::string& picture = textArgument(command);
        auto shows = [&](Node* node) { return pictureOf(*node) == picture; };
        auto showsAndTakesTouches = [&](Node* node) { return shows(node) && takesTouches(*node); };
        const std::string what = "showing '" + picture + "'";
        // The first search only asks whether a node both shows the picture and takes touches. The
        // fallback keeps pictures tappable that take no touches themselves, such as a sprite drawn
        // beside its tap zone.
        if (!reachable(showsAndTakesTouches).empty())
            tapFirst(showsAndTakesTouches, what);
        else
            tapFirst(shows, what);
        return Flow::Next;
    }

    Flow drag(const Command& command) {
        expectWords(command, 4, "X1 Y1 X2 Y2");
        test::drag(point(command, 0), point(command, 2));
        return Flow::Next;
    }

    // A finger kept down while the frames run, as on the fight's joystick.
    Flow hold(const Command& command) {
        expectWords(command, 3, "X Y S (seconds)");
        const Vec2 at = point(command, 0);
        test::touchDown(at);
        const bool goOn = runFrames_(nonNegative(command.words[2]));
        // The runner's result is kept until after this call, so the finger is lifted on a stop
        // request too.
        test::touchUp(at);
        return goOn ? Flow::Next : Flow::Quit;
    }

    Flow back(const Command& command) {
        expectWords(command, 0, "no arguments");
        test::pressBack();
        return Flow::Next;
    }

    // A full box drops the rest of the text, as a phone's keyboard does; the script hears of it.
    Flow type(const Command& command) {
        const std::string& text = textArgument(command);
        EditBox& box = editedBox();
        // A full box is no script error: the message goes to out_ and the next command runs.
        if (!box.typeText(text))
            out_ << "type: the edit box is full (" << box.getMaxLength() << " characters): it shows \"" << box.getText()
                 << "\", the rest of \"" << text << "\" was not typed\n";
        return Flow::Next;
    }

    Flow clear(const Command& command) {
        expectWords(command, 0, "no arguments");
        editedBox().setText("");
        return Flow::Next;
    }

    Flow background(const Command& command) {
        expectWords(command, 0, "no arguments");
        application().enterBackground();
        return Flow::Next;
    }

    Flow foreground(const Command& command) {
        expectWords(command, 0, "no arguments");
        application().enterForeground();
        return Flow::Next;
    }

    Flow dump(const Command& command) {
        expectWords(command, 0, "no arguments");
        // A missing scene is reported in the output and the script goes on, whereas snapshot
        // treats it as an error.
        if (Scene* scene = Director::get().getRunningScene())
            dumpTree(*scene, out_);
        else
            out_ << "(no running scene)\n";
        // Flushed so that the dump is out before the next line is read, which matters when someone
        // feeds commands through standard input and waits for the answer.
        out_.flush();
        return Flow::Next;
    }

    Flow snapshot(const Command& command) {
        // The path is the whole rest of the line, so it may hold spaces.
        const std::string& path = textArgument(command);
        Scene* scene = Director::get().getRunningScene();
        if (!scene) throw ScriptError{"there is no running scene"};
        std::string error;
        if (!writeSnapshot(*scene, path, error)) throw ScriptError{error};
        return Flow::Next;
    }

    // Looks at the scene as it stands, without waiting, so a text that takes frames to appear
    // needs a wait first. A part of the label is enough: "3/10" is found in "Wins: 3/10". This is
    // the one handler that throws ExpectationFailed.
    Flow expectText(const Command& command) {
        const std::string& text = textArgument(command);
        auto shows = shownLabel([&](const std::string& shown) { return shown.find(text) != std::string::npos; });
        if (reachable(shows).empty()) throw ExpectationFailed{"no visible label shows '" + text + "'"};
        return Flow::Next;
    }

    // The lines after it are not read, so mistakes in them go unnoticed.
    Flow quit(const Command& command) {
        expectWords(command, 0, "no arguments");
        return Flow::Quit;
    }

    // Only hands the flow back; ending the process is left to the host, which learns of it through
    // kScriptCrashed.
    Flow crash(const Command& command) {
        expectWords(command, 0, "no arguments");
        return Flow::Crash;
    }

    // Looked up anew for each command, as the box being edited may have changed since the last
    // one.
    static EditBox& editedBox() {
        EditBox* box = EditBox::getEditing();
        if (!box) throw ScriptError{"no edit box is being edited (tap one first)"};
        return *box;
    }

    const FrameRunner& runFrames_;
    std::ostream& out_;
};

// '#' counts only as the first character after any white space. Later in the line it belongs to
// the argument, as in `tap-text #1`.
bool isBlankOrComment(const std::string& line) {
    std::string text = trimmed(line);
    return text.empty() || text[0] == '#';
}

}  // namespace

// Commands before a bad line have already taken effect when the run stops. lineNumber counts blank
// and comment lines too, so it agrees with the numbers an editor shows. Exceptions other than the
// two caught here pass on to the caller.
int runScript(std::istream& script, const FrameRunner& runFrames, std::ostream& out, std::ostream& err) {
    ScriptRun run(runFrames, out);
    int lineNumber = 0;
    for (std::string line; std::getline(script, line);) {
        ++lineNumber;
        if (isBlankOrComment(line)) continue;
        try {
            // Trimmed because parseCommand needs the name at column 0; this also drops the '\r'
            // that getline leaves on lines ending in "\r\n".
            const Flow flow = run.execute(parseCommand(trimmed(line)));
            if (flow == Flow::Crash) return kScriptCrashed;
            if (flow == Flow::Quit) break;
        } catch (const ScriptError& error) {
            err << "script line " << lineNumber << ": " << error.message << '\n';
            return kScriptError;
        } catch (const ExpectationFailed& failure) {
            err << "script line " << lineNumber << ": expect-text failed: " << failure.message << '\n';
            return kScriptExpectationFailed;
        }
    }
    return kScriptPassed;
}

}  // namespace engine::host

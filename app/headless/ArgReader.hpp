#pragma once
// Reads a command line one option at a time, for both the desktop and the headless
// parsers of the `game` program. A failed read leaves its one-line reason in `reason`.
//
//   ArgReader args(argc, argv);
//   while (args.next()) {
//       if (args.is("--scene")) { if (!args.value(o.scene)) return false; continue; }
//       if (args.is("--width")) { if (!args.integer(320, 7680, n)) return false; ... }
//       return args.unknown();
//   }
#include <string>

namespace sfapp {

class ArgReader {
public:
    ArgReader(int argc, char** argv) : argc_(argc), argv_(argv) {}

    // Moves to the next option; false once all are read.
    bool next();
    bool is(const char* option) const { return option_ == option; }
    const std::string& option() const { return option_; }

    // The word after the option.
    bool value(std::string& out);
    // A finite number; `expect` replaces the usual "a number, got ..." in the reason.
    bool number(double& out, const char* expect = nullptr);
    // A whole number from lo to hi.
    bool integer(long lo, long hi, long& out);
    // Sets the reason and returns false.
    bool fail(std::string why);
    bool unknown() { return fail("unknown option " + option_); }

    std::string reason;

private:
    int argc_;
    char** argv_;
    int i_ = 0;
    std::string option_;
};

}  // namespace sfapp

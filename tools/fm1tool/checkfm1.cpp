// SPDX-License-Identifier: MIT
// checkfm1.cpp -- walks a .fm1 model's lines the way the game's loader does and says at each one
// what it wanted and what it found
#include <cerrno>
#include <cstdlib>

#include "checkreport.h"
#include "fm1format.h"

namespace {

// Reads a model's text from top to bottom and gathers errors, warnings and closing totals.
// checkFm1Text makes the Findings and an Fm1Checker and calls run(), which goes from parts to
// triangles to corners, each step pulling its lines through take(). A step that returns false has
// already recorded its error, and the false is passed up until the walk stops; a warning lets it
// go on. Only one triangle is held at a time, while members keep the running totals that summary()
// turns into notes.
constexpr double unitTolerance = 1e-3;

// The .fm1 checker: walks the lines the way the game's loader does and says at each one
// what it wanted and what it found.
class Fm1Checker {
public:
    Fm1Checker(Findings &findings, const std::string &text, bool textured)
        : f_(findings), lines_(text), textured_(textured) {}

    void run() {
        long partCount = 0;
        // Nothing can be placed without the count, so a bad one ends the walk; count() has already
        // reported why.
        if (!count("part count", fm1MaxParts, partCount)) return;
        if (partCount == 0)
            f_.warning(1, "empty model", "the model has no parts: it draws nothing");
        for (long p = 0; p < partCount; ++p)
            if (!part(p)) return;
        // A line end after the last line leaves nothing unread, but one more blank line after it
        // is enough for this warning.
        if (!lines_.atEnd())
            f_.warning(lines_.lastNumber() + 1, "unread lines",
                       "the model ends before this line: the rest of the file is not read");
        summary(partCount);
    }

    int triangles = 0, materialLines = 0;

private:
    Findings &f_;
    // Holds a reference to the text passed to the constructor, so that string must outlive the
    // checker.
    LineReader lines_;
    bool textured_;
    // The lines taken last, for the checks that look at two at once.
    std::array<Line, 4> taken_{};
    // Counts calls to take(); modulo 4 it picks the slot, so a returned Line stays good for three
    // more calls and the fourth reuses it.
    size_t next_ = 0;
    Bounds vertices_, texCoords_;
    int nonUnit_ = 0, windings_ = 0, outside_ = 0, degenerate_ = 0;
    std::vector<long> partSizes_;

    // The next line, or an error naming what the file should have gone on with.
    // corner: the corner the line belongs to (0 to 2), or -1; the words are put together
    // only for a message.
    const Line *take(const char *wanted, int corner = -1) {
        Line &line = taken_[next_++ % taken_.size()];
        if (!lines_.next(line)) {
            const int after = lines_.lastNumber() + 1;
            const std::string which =
                corner < 0 ? "" : "corner " + std::to_string(corner + 1) + "'s ";
            f_.error(after, "the file ends where " + which + wanted + " should follow");
            return nullptr;
        }
        // The copied text is cut to the buffer, but size is the whole line's, so an overlong line
        // is noticed here before its shortened text is parsed.
        if (line.size > fm1MaxLineLength) {
            f_.error(line.number, "the line is " + std::to_string(line.size) +
                                      " characters long; the game reads at most 253");
            return nullptr;
        }
        return &line;
    }

    bool count(const std::string &what, long limit, long &value) {
        const Line *line = take(("the " + what).c_str());
        if (!line) return false;
        char *end = nullptr;
        // strtol leaves errno alone on success, so an old ERANGE would otherwise make a good count
        // look out of range.
        errno = 0;
        value = std::strtol(line->text, &end, 10);
        if (end == line->text) {
            f_.error(line->number,
                     "the " + what + " should be a whole number, found " + quoted(line->text));
            return false;
        }
        // strtol clamps a number too big for a long, and where long has 32 bits the clamped value
        // equals the INT32_MAX limit, so only ERANGE gives it away.
        if (errno == ERANGE || value < 0 || value > limit) {
            f_.error(line->number, "the " + what + " " + std::to_string(value) +
                                       " is out of range (0 to " + std::to_string(limit) + ")");
            return false;
        }
        // strtol stops at the first character it can't use: "3.5" counts as 3 with a warning about
        // ".5".
        if (!onlySpace(end))
            f_.warning(line->number, "ignored text",
                       "text after the " + what + " is ignored: " + quoted(end));
        return true;
    }

    // A line of `wanted` numbers; the message names its role.
    bool numbers(const Line &line, const char *start, const char *whatText, int wanted,
                 float *values) {
        const char *rest = nullptr;
        const int got = scanNumbers(start, wanted, values, &rest);
        const auto finite = [&] {
            for (int k = 0; k < wanted; ++k)
                if (!std::isfinite(values[k])) return false;
            return true;
        };
        // The usual line leaves here before any string is built. The order matters: finite() looks
        // at all the wanted values, which are known to be filled only when got equals wanted.
        if (got == wanted && finite() && onlySpace(rest)) return true;
        const std::string what = whatText;
        if (got < wanted) {
            std::string why = what + " needs " + std::to_string(wanted) + " numbers, found " +
                              std::to_string(got);
            // These hints compare the role with the exact words the callers pass, so rewording a
            // role there silently loses its hint.
            if (line.text[0] == 'm' && what != "a material line")
                why += ": a material line is read only as the first line of a triangle";
            else if (!textured_ && what == "a normal" && got == 2)
                why += " (a texture coordinate? try --textured)";
            else if (got == 0)
                why += " in " + quoted(line.text);
            f_.error(line.number, why);
            return false;
        }
        // strtof also accepts "inf" and "nan" and turns an overflow into infinity, so a full set
        // of numbers can still be unusable.
        for (int k = 0; k < wanted; ++k)
            if (!std::isfinite(values[k])) {
                f_.error(line.number,
                         what + " holds " + quoted(line.text) + ", which is not a finite number");
                return false;
            }
        if (!onlySpace(rest)) {
            std::string why = "text after " + what + " is ignored: " + quoted(rest);
            if (textured_ && what == "a texture coordinate")
                why += " (a normal or vertex? try without --textured)";
            f_.warning(line.number, "ignored text", why);
        }
        return true;
    }

    // The lines come as normal, vertex, then texture coordinate if textured. normalLine is the
    // normal when triangle() has already taken it, or null to take it here.
    bool corner(int c, const Line *normalLine, ModelCorner &corner, std::array<int, 3> &lineOf) {
        if (!normalLine) normalLine = take("normal", c);
        if (!normalLine) return false;
        if (!numbers(*normalLine, normalLine->text, "a normal", 3, corner.normal.data()))
            return false;
        lineOf[c] = normalLine->number;
        // Squared as doubles, since a large float's square would overflow a float. Three
        // components of 0.577 give 0.9994 and pass; three of 0.57 give 0.9873 and are warned
        // about.
        const double length = std::sqrt(double(corner.normal[0]) * corner.normal[0] +
                                        double(corner.normal[1]) * corner.normal[1] +
                                        double(corner.normal[2]) * corner.normal[2]);
        if (std::fabs(length - 1.0) > unitTolerance) {
            ++nonUnit_;
            f_.warning(normalLine->number, "normals not of unit length",
                       "the normal's length is " + fmt(length) + ", not 1");
        }
        const Line *vertex = take("vertex", c);
        if (!vertex || !numbers(*vertex, vertex->text, "a vertex", 3, corner.vertex.data()))
            return false;
        vertices_.add(corner.vertex);
        if (textured_) {
            const Line *tex = take("texture coordinate", c);
            if (!tex ||
                !numbers(*tex, tex->text, "a texture coordinate", 2, corner.texCoord.data()))
                return false;
            texCoords_.add(corner.texCoord);
            for (float value : corner.texCoord)
                if (value < 0.0f || value > 1.0f) {
                    ++outside_;
                    f_.warning(tex->number, "texture coordinates outside [0, 1]",
                               "texture coordinate " + fmt(corner.texCoord[0]) + " " +
                                   fmt(corner.texCoord[1]) + " lies outside [0, 1]");
                    // One warning per line, even when both values are outside.
                    break;
                }
        }
        return true;
    }

    // Front faces wind counter-clockwise; a normal on the other side lights the back.
    void winding(const ModelTriangle &t, int line) {
        const auto &a = t.corners[0].vertex, &b = t.corners[1].vertex, &c = t.corners[2].vertex;
        const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
        const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
        // The cross product of two edges points to the side from which the corners run
        // counter-clockwise. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1) and an area of 0.5.
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
        const double area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
        // Leaves early because a vanishing cross product has no direction to compare. Legs of 1e-6
        // give 5e-13, which already counts as no area.
        if (!(area > 1e-12)) {
            ++degenerate_;
            f_.warning(line, "triangles without area", "the triangle has no area");
            return;
        }
        // Adds up the dot products with all three normals; only the sign is used, so nothing is
        // scaled. In the example above normals of (0,0,-1) give -3 and a warning, while a sum of
        // exactly 0 passes.
        double along = 0;
        for (const ModelCorner &corner : t.corners)
            for (int k = 0; k < 3; ++k) along += n[k] * corner.normal[k];
        if (along < 0) {
            ++windings_;
            f_.warning(line, "windings that disagree with their normals",
                       "the corners wind clockwise seen from the side the normals face");
        }
    }

    // A triangle opens with an optional material line, and only the first character tells it from
    // a normal, so the line has to be taken before its role is known.
    bool triangle(int &materials) {
        const Line *first = take("a triangle");
        if (!first) return false;
        if (first->text[0] == 'm') {
            float values[8];
            if (!numbers(*first, first->text + 1, "a material line", 8, values)) return false;
            // The counter belongs to part(), so the limit starts afresh with each part, while
            // materialLines runs over the whole model.
            if (++materials > maxMaterials) {
                f_.error(first->number, "more than 128 material lines in one part");
                return false;
            }
            ++materialLines;
            for (float value : values)
                if (value < 0.0f || value > 1.0f) {
                    f_.warning(first->number, "colours outside [0, 1]",
                               "a colour value " + fmt(value) + " lies outside [0, 1]");
                    break;
                }
            // The material line is used up; null makes the first corner take its own normal.
            first = nullptr;
        }
        ModelTriangle t{};
        std::array<int, 3> lineOf{};
        for (int c = 0; c < 3; ++c)
            if (!corner(c, c == 0 ? first : nullptr, t.corners[c], lineOf)) return false;
        winding(t, lineOf[0]);
        ++triangles;
        return true;
    }

    bool part(long p) {
        long count = 0;
        // this-> is needed because the local count hides the method.
        if (!this->count("triangle count of part " + std::to_string(p), INT32_MAX, count))
            return false;
        partSizes_.push_back(count);
        int materials = 0;
        for (long t = 0; t < count; ++t)
            if (!triangle(materials)) return false;
        return true;
    }

    // Reached only when every part was read, so a model that stopped on an error gets no totals.
    // Parts of 12 and 4 triangles give "2 parts (12, 4 triangles), 16 triangles".
    void summary(long partCount) {
        std::string sizes;
        for (size_t p = 0; p < partSizes_.size() && p < 8; ++p)
            sizes += std::string(p ? ", " : "") + std::to_string(partSizes_[p]);
        if (partSizes_.size() > 8) sizes += ", ...";
        if (!sizes.empty()) sizes = " (" + sizes + " triangles)";
        f_.note(std::to_string(partCount) + " parts" + sizes + ", " + std::to_string(triangles) +
                " triangles, " + std::to_string(materialLines) + " material lines, " +
                (textured_ ? "textured" : "untextured"));
        // Without a triangle the bounds still hold their starting infinities.
        if (triangles > 0) f_.note("bounds " + vertices_.text(3));
        if (textured_ && triangles > 0) f_.note("texture coordinates " + texCoords_.text(2, st));
        // These totals include the warnings that were counted but not listed.
        f_.note(std::to_string(nonUnit_) + " normals not of unit length, " +
                std::to_string(windings_) + " windings that disagree with their normals, " +
                std::to_string(degenerate_) + " triangles without area" +
                (textured_ ? ", " + std::to_string(outside_) + " texture coordinates outside [0, 1]"
                           : ""));
    }
};

}  // namespace

// With a null report the findings are still counted in the result. summariseKinds() has to follow
// run(), since findings and notes are only stored until it sorts them and appends them to the
// report.
CheckResult checkFm1Text(const std::string &name, const std::string &text, bool textured,
                         std::string *report) {
    Findings findings(name, report);
    Fm1Checker checker(findings, text, textured);
    checker.run();
    findings.summariseKinds();
    return findings.result;
}

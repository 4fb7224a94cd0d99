/*
 * Reads a text description of physics shapes and systems line by line into a PhysicsDescription.
 * Each line's words go to a LineReader, which picks the instruction, takes its values through
 * Words and gives back an empty string or the reason for refusing it. State that outlasts a line
 * lives in the description and the map of shape names, so order counts: shapes come before what
 * names them, vertices before their triangles, and a system before its bodies and constraints.
 * After the last line the result is written out and read back with the engine's reader, and
 * parsing succeeds only if that accepts it.
 */
#include "tools/PhysicsDescription.h"

#include "Platform/Host/TextReader.h"

#include <cstdint>

namespace PhysicsTool {

namespace {

using Physics::PhysicsConstraintKind;
using Physics::PhysicsMotion;
using Physics::PhysicsShapeKind;

// Lies well below the largest float, about 3.4e38, so a number within this bound stays finite when
// Real narrows it.
constexpr double kLargestNumber = 1e30;

// The words of a line after its instruction, taken in order.
class Words {
public:
    // Keeps a reference, so the list of words must outlive this object.
    explicit Words(const std::vector<std::string>& words) : w_(words) {}

    bool Done() const { return next_ >= w_.size(); }
    // Gives an empty string at the end of the line, so callers can compare it with a keyword
    // without asking Done first.
    const char* Peek() const { return Done() ? "" : w_[next_].c_str(); }
    bool Take(std::string& word) {
        if (Done()) return false;
        word = w_[next_++];
        return true;
    }
    // A word that is no number is not consumed and leaves `v` as it was. Whole below works the
    // same way.
    bool Real(float& v) {
        double d;
        if (Done() || !Host::WordToReal(w_[next_].c_str(), kLargestNumber, d)) return false;
        ++next_;
        v = static_cast<float>(d);
        return true;
    }
    bool Whole(uint32_t& v, uint64_t highest = UINT32_MAX) {
        uint64_t u;
        if (Done() || !Host::WordToUnsigned(w_[next_].c_str(), 0, highest, u, 0)) return false;
        ++next_;
        v = static_cast<uint32_t>(u);
        return true;
    }
    // Stops at the first word that fails, with the numbers before it already taken, so callers
    // give up on the line rather than try another reading.
    template <size_t N>
    bool Reals(std::array<float, N>& v) {
        for (float& f : v) {
            if (!Real(f)) return false;
        }
        return true;
    }

private:
    const std::vector<std::string>& w_;
    // Starts at 1 because word 0 is the instruction itself.
    size_t next_ = 1;
};

// One line of a description, added to what the lines before it described.
class LineReader {
public:
    LineReader(PhysicsDescription& out, std::map<std::string, uint32_t>& names) : out_(out), names_(names) {}

    // Gives \"\" when the line was taken and a message otherwise. Most instructions also insist on
    // Done, so that a stray word at the end is an error and not ignored.
    std::string Read(const std::string& op, Words& w) {
        if (op == "layer") return w.Whole(out_.layer) && w.Done() ? "" : "layer takes a number";
        if (op == "sphere" || op == "box" || op == "capsule" || op == "cylinder" || op == "convex" || op == "transform" || op == "list" || op == "mesh") {
            return ShapeLine(op, w);
        }
        if (op == "vertex") return Vertex(w);
        if (op == "triangle") return TriangleLine(w);
        if (op == "single") {
            std::string name;
            uint32_t index;
            if (!w.Take(name) || !w.Done()) return "single takes a shape's name";
            if (!Find(name, index)) return "no shape '" + name + "' before this line";
            out_.singleShape = index;
            return "";
        }
        if (op == "system") {
            if (!w.Done()) return "system takes nothing";
            // From here on bodies and constraints go to this system; there is no way back to an
            // earlier one.
            out_.systems.emplace_back();
            return "";
        }
        if (op == "body") return BodyLine(w);
        if (op == "hinge" || op == "spring" || op == "ragdoll") return ConstraintLine(op, w);
        return "unknown instruction '" + op + "'";
    }

private:
    // Knows only shapes from earlier lines, so a child always has a lower index than the shape
    // that uses it and shapes cannot form a loop.
    bool Find(const std::string& name, uint32_t& index) const {
        const auto it = names_.find(name);
        if (it == names_.end()) return false;
        index = it->second;
        return true;
    }

    // The shape the next word names; "" when there is one.
    std::string Named(Words& w, uint32_t& index) {
        std::string name;
        if (!w.Take(name)) return "a shape's name is missing";
        return Find(name, index) ? "" : "no shape '" + name + "' before this line";
    }

    // `radius R` when it is what is left of the line.
    bool OptionalRadius(Words& w, Shape& s) {
        // Nothing left is fine and keeps the radius at its default of 0. Anything else must be
        // exactly the keyword and one number.
        if (w.Done()) return true;
        std::string word;
        return w.Take(word) && word == "radius" && w.Real(s.radius) && w.Done();
    }

    // Fills a local shape and adds it only when the whole line is good, so a refused line leaves
    // neither a name nor a half-read shape behind.
    std::string ShapeLine(const std::string& op, Words& w) {
        std::string name;
        if (!w.Take(name)) return op + " takes a name first";
        if (names_.count(name)) return "shape '" + name + "' is already described";
        Shape s;
        std::string why;
        if (op == "sphere") {
            s.kind = PhysicsShapeKind::Sphere;
            if (!w.Real(s.radius) || !w.Done()) why = "usage: sphere NAME R";
        } else if (op == "box") {
            s.kind = PhysicsShapeKind::Box;
            if (!w.Reals(s.a) || !OptionalRadius(w, s)) why = "usage: box NAME HX HY HZ [radius R]";
        } else if (op == "capsule" || op == "cylinder") {
            s.kind = op == "capsule" ? PhysicsShapeKind::Capsule : PhysicsShapeKind::Cylinder;
            if (!w.Reals(s.a) || !w.Reals(s.b) || !w.Real(s.radius) || !w.Done()) why = "usage: " + op + " NAME X Y Z X Y Z R";
        } else if (op == "convex" || op == "mesh") {
            s.kind = op == "convex" ? PhysicsShapeKind::ConvexVertices : PhysicsShapeKind::TriangleMesh;
            if (!OptionalRadius(w, s)) why = "usage: " + op + " NAME [radius R]";
        } else if (op == "transform") {
            s.kind = PhysicsShapeKind::ConvexTransform;
            why = Named(w, s.child);
            // Takes three numbers or seven. With three, as in `transform t box1 0 1 0`, the line
            // is done after the position and the rotation keeps its default of 0 0 0 1.
            if (why.empty() && (!w.Reals(s.a) || (!w.Done() && (!w.Reals(s.rotation) || !w.Done())))) why = "usage: transform NAME CHILD X Y Z [QX QY QZ QW]";
        } else {
            s.kind = PhysicsShapeKind::List;
            // An unknown name ends the loop through `why`. The 0 pushed in that case does no harm,
            // as the shape is then dropped.
            while (why.empty() && !w.Done()) {
                uint32_t child = 0;
                why = Named(w, child);
                s.children.push_back(child);
            }
            if (why.empty() && s.children.empty()) why = "usage: list NAME CHILD...";
        }
        if (!why.empty()) return why;
        // The index is the size before the push: the third shape gets 2. Naming it only now also
        // keeps a shape from naming itself as a child.
        names_[name] = static_cast<uint32_t>(out_.shapes.size());
        out_.shapes.push_back(s);
        return "";
    }

    // Looks at the newest shape only. The pointer goes into the vector and holds until another
    // shape is added.
    Shape* LastShapeOf(PhysicsShapeKind a, PhysicsShapeKind b) {
        if (out_.shapes.empty() || (out_.shapes.back().kind != a && out_.shapes.back().kind != b)) return nullptr;
        return &out_.shapes.back();
    }

    // Vertices join the newest shape, so they must come before the next shape line; once another
    // shape is begun, the earlier one can get no more.
    std::string Vertex(Words& w) {
        Shape* s = LastShapeOf(PhysicsShapeKind::ConvexVertices, PhysicsShapeKind::TriangleMesh);
        if (!s) return "a vertex follows a convex or mesh shape";
        Vec3 v;
        if (!w.Reals(v) || !w.Done()) return "usage: vertex X Y Z";
        s->vertices.push_back(v);
        return "";
    }

    std::string TriangleLine(Words& w) {
        Shape* s = LastShapeOf(PhysicsShapeKind::TriangleMesh, PhysicsShapeKind::TriangleMesh);
        if (!s) return "a triangle follows a mesh shape";
        Triangle t;
        // Without a `key` option a triangle's key is its position in the mesh: the third triangle
        // gets 2.
        t.shapeKey = static_cast<uint32_t>(s->triangles.size());
        for (uint32_t& v : t.vertex) {
            if (!w.Whole(v)) return "usage: triangle A B C [key K] [material M]";
            // Checked against the vertices read so far, so a mesh's vertices must stand before the
            // triangles that use them. With 4 vertices, 0 to 3 pass and 4 is refused.
            if (v >= s->vertices.size()) return "triangle names vertex " + std::to_string(v) + " of " + std::to_string(s->vertices.size());
        }
        // The options may come in either order, and a repeated one overwrites the earlier value.
        // An unknown word or a missing number falls through to the usage message.
        while (!w.Done()) {
            std::string option;
            w.Take(option);
            if (option == "key" && w.Whole(t.shapeKey)) continue;
            if (option == "material" && w.Whole(t.material)) continue;
            return "usage: triangle A B C [key K] [material M]";
        }
        s->triangles.push_back(t);
        return "";
    }

    System* CurrentSystem() { return out_.systems.empty() ? nullptr : &out_.systems.back(); }

    // The shape's name comes first and then options in any order. Packed fields are gathered in
    // locals and put together at the end, so the order of the options does not change the result.
    std::string BodyLine(Words& w) {
        System* system = CurrentSystem();
        if (!system) return "a body follows `system`";
        Body b;
        if (const std::string why = Named(w, b.shape); !why.empty()) return why;
        uint32_t association = 0, number = 0, subsystem = 0, dontCollide = 0;
        bool anchor = false;
        while (!w.Done()) {
            std::string option;
            w.Take(option);
            bool ok = true;
            if (option == "motion") {
                std::string motion;
                // If the word is missing, `motion` stays empty and matches none of the names, so
                // the line ends with the message below.
                ok = w.Take(motion);
                if (motion == "dynamic") b.motion = PhysicsMotion::Dynamic;
                else if (motion == "keyframed") b.motion = PhysicsMotion::Keyframed;
                else if (motion == "fixed") b.motion = PhysicsMotion::Fixed;
                else return "motion is dynamic, keyframed or fixed";
            } else if (option == "mass") ok = w.Real(b.mass);
            else if (option == "friction") ok = w.Real(b.friction);
            else if (option == "restitution") ok = w.Real(b.restitution);
            else if (option == "damping") ok = w.Real(b.linearDamping) && w.Real(b.angularDamping);
            else if (option == "position") ok = w.Reals(b.position);
            else if (option == "rotation") ok = w.Reals(b.rotation);
            else if (option == "joint" || option == "renderable") {
                // `joint` and `renderable` share one field, so the later of the two wins. The
                // number is held to 16 bits because the bit above it is the anchor flag.
                association = option == "joint" ? 'J' : 'R';
                ok = w.Whole(number, 0xFFFF);
            } else if (option == "anchor") anchor = true;
            else if (option == "filter") ok = w.Whole(subsystem, 0xFFFF) && w.Whole(dontCollide, 0xFFFF);
            else return "unknown body option '" + option + "'";
            if (!ok) return "body option '" + option + "' lacks its values";
        }
        // The letter fills the top byte, the anchor flag is bit 16 and the number the low 16 bits.
        // `joint 5 anchor` gives 0x4A010005, as 'J' is 0x4A. Without a joint or renderable the
        // letter and number are 0.
        b.userData = association << 24 | (anchor ? 1u << 16 : 0u) | number;
        // Two 16-bit halves: `filter 2 3` gives 0x00020003.
        b.collisionFilterInfo = subsystem << 16 | dontCollide;
        system->bodies.push_back(b);
        return "";
    }

    // Body A and B of a constraint line, numbered in the current system.
    std::string Ends(Words& w, const System& system, Constraint& c) {
        // Only bodies already listed count, so a constraint must follow both of its bodies. With 2
        // bodies so far, 0 and 1 are accepted.
        const uint32_t bodies = static_cast<uint32_t>(system.bodies.size());
        if (!w.Whole(c.bodyA) || c.bodyA >= bodies) return "body A is not one of the system's " + std::to_string(bodies) + " bodies so far";
        // The keyword is tried before the number, by looking without taking, so that a body number
        // is still there for Whole.
        if (std::string(w.Peek()) == "world") {
            std::string skip;
            w.Take(skip);
            c.bodyB = Physics::kPhysicsWorldBody;
            return "";
        }
        uint32_t b;
        if (!w.Whole(b) || b >= bodies) return "body B is `world` or one of the system's " + std::to_string(bodies) + " bodies so far";
        c.bodyB = static_cast<int32_t>(b);
        return "";
    }

    // Takes the keyword and then six numbers, the first three for body A and the last three for
    // body B.
    static bool Pair(Words& w, const char* keyword, Vec3& a, Vec3& b) {
        std::string word;
        return w.Take(word) && word == keyword && w.Reals(a) && w.Reals(b);
    }
    // A wrong keyword has already been taken when this fails, so it suits places where only that
    // keyword may stand.
    static bool Values(Words& w, const char* keyword, float& a) {
        std::string word;
        return w.Take(word) && word == keyword && w.Real(a);
    }
    static bool Values(Words& w, const char* keyword, float& a, float& b) { return Values(w, keyword, a) && w.Real(b); }

    std::string ConstraintLine(const std::string& op, Words& w) {
        System* system = CurrentSystem();
        if (!system) return "a constraint follows `system`";
        Constraint c;
        if (const std::string why = Ends(w, *system, c); !why.empty()) return why;
        // The pivots are common to all three kinds. Once `ok` is false, the && chains below read
        // no further and the line ends in the usage message.
        bool ok = Pair(w, "pivot", c.pivotA, c.pivotB);
        if (op == "hinge") {
            c.kind = PhysicsConstraintKind::Hinge;
            ok = ok && Pair(w, "axis", c.axisA, c.axisB) && w.Done();
        } else if (op == "spring") {
            c.kind = PhysicsConstraintKind::StiffSpring;
            ok = ok && Values(w, "length", c.springLength) && w.Done();
        } else {
            c.kind = PhysicsConstraintKind::Ragdoll;
            // These parts are required and must come in this order; only what follows them is
            // optional.
            ok = ok && Pair(w, "twist", c.axisA, c.axisB) && Pair(w, "plane", c.planeAxisA, c.planeAxisB) && Values(w, "cone", c.coneMaxAngle) &&
                 Values(w, "planes", c.planeMinAngle, c.planeMaxAngle) && Values(w, "twists", c.twistMinAngle, c.twistMaxAngle);
            // Options may come in any order. A word that is neither `stabilised` nor `friction` is
            // tried as `tau`, so an unknown one fails there and ends the loop.
            while (ok && !w.Done()) {
                if (std::string(w.Peek()) == "stabilised") {
                    std::string skip;
                    w.Take(skip);
                    c.flags |= Physics::kConeLimitStabilised;
                } else if (std::string(w.Peek()) == "friction") {
                    ok = Values(w, "friction", c.maxFrictionTorque);
                } else {
                    ok = Values(w, "tau", c.tauFactor);
                }
            }
        }
        if (!ok) return "usage: see the " + op + " line in tools/PhysicsDescription.h";
        system->constraints.push_back(c);
        return "";
    }

    PhysicsDescription& out_;
    std::map<std::string, uint32_t>& names_;
};

} // namespace

// The list must hold at least the instruction, since at(0) throws on an empty one. Both helpers
// last for one line only; names and shapes carry over through the members handed to LineReader.
std::string PhysicsDescriptionReader::Line(const std::vector<std::string>& words) {
    Words w(words);
    return LineReader(out_, names_).Read(words.at(0), w);
}

// Writes the whole description and reads it back, to catch what no single line can show. The bytes
// are thrown away, so a caller that wants them calls the writer again.
std::string PhysicsDescriptionReader::Finish() const {
    const std::vector<unsigned char> data = WritePhysicsData(out_);
    Physics::PhysicsDataDesc desc;
    Physics::PhysicsDataFault fault;
    if (Physics::ReadPhysicsData(data.data(), data.size(), desc, fault)) return "";
    return std::string("the engine would refuse this physics data: ") + fault.text;
}

bool ParsePhysicsDescription(const std::string& text, const std::string& name, PhysicsDescription& out, std::string& error) {
    // Clears whatever the caller's object held. After a failure it keeps what was read before the
    // error, so it should be used only when this gives true.
    out = PhysicsDescription{};
    PhysicsDescriptionReader lines(out);
    Host::TextReader reader(text.data(), text.size(), name.c_str());
    while (reader.NextLine()) {
        std::vector<std::string> words;
        for (int i = 0; i < reader.WordCount(); ++i) words.emplace_back(reader.Word(i));
        if (const std::string why = lines.Line(words); !why.empty()) {
            // The message is passed as an argument and not as the format, because it can quote
            // words of the input that contain a percent sign.
            reader.Fail("%s", why.c_str());
            break;
        }
    }
    // The check of the whole runs only when no line failed, so the first error is the one reported
    // and half a description is not judged.
    if (!reader.Failed()) {
        if (const std::string why = lines.Finish(); !why.empty()) reader.FailText("%s", why.c_str());
    }
    if (!reader.Failed()) return true;
    error = reader.Error();
    return false;
}

} // namespace PhysicsTool

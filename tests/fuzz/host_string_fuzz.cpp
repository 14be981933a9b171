// host_string_fuzz.cpp: sequences of HostString operations checked against a plain string model.
#include "host_string.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A small cap, so that cutting at the limit is reached without gigabytes of text.
constexpr size_t fuzzCap = 48;

// Each operation is applied to both members, to real through HostString and to model by the rule
// expected of it; check then compares them.
struct Modelled {
    HostString real;
    std::string model;
};

std::string capped(const std::string& s) { return s.substr(0, std::min(s.size(), fuzzCap)); }

void check(const Modelled& m) {
    if (m.model != m.real.chars()) abort();
    if (m.real.data == nullptr) abort();
    // owned must be nonzero exactly when data points somewhere other than the string's own
    // emptyText.
    if ((m.real.owned != 0) != (m.real.data != m.real.emptyText)) abort();
}

struct Reader {
    const uint8_t* data;
    size_t size;
    uint8_t byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    // A text of up to 63 bytes, no NUL.
    std::string text() {
        size_t n = byte() % 64;
        std::string s;
        while (n-- > 0 && size > 0) {
            uint8_t b = byte();
            // A NUL would end the text early for the calls that take a C string, while the model
            // would keep the bytes after it.
            s.push_back(static_cast<char>(b == 0 ? 'x' : b));
        }
        return s;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hostStringMaxLength = fuzzCap;
    Reader in{data, size};
    Modelled slots[3];
    while (in.size > 0) {
        uint8_t op = in.byte();
        // One byte picks the target, the source and the operation: 100 gives slot 1, slot 0 and
        // case 2. Both slots may be the same, which tests operations of a string on itself.
        Modelled& a = slots[op % 3];
        Modelled& b = slots[(op / 3) % 3];
        switch ((op / 9) % 9) {
        case 0: {
            std::string t = in.text();
            a.real.~HostString();
            new (&a.real) HostString(t.c_str());
            a.model = capped(t);
            break;
        }
        case 1: {
            // Tested before the destructor runs, as the copy would otherwise read a string already
            // destroyed.
            if (&a == &b) break;  // a copy of itself is no construction
            a.real.~HostString();
            new (&a.real) HostString(b.real);
            a.model = b.model;
            break;
        }
        case 2: {
            std::string t = in.text();
            a.real = t.c_str();
            a.model = capped(t);
            break;
        }
        case 3:
            a.real = b.real;
            a.model = b.model;
            break;
        case 4: {
            // Assigning a text from inside the string's own buffer.
            size_t from = a.model.empty() ? 0 : in.byte() % a.model.size();
            // The source lies in the buffer being replaced, so the assignment must not lose that
            // text before it has been taken over.
            a.real = a.real.chars() + from;
            a.model = a.model.substr(from);
            break;
        }
        case 5: {
            std::string t = in.text();
            a.real.format("%s|%s", b.real.chars(), t.c_str());
            std::string f = b.model + "|" + t;
            // A formatted text over the cap gives an empty string, not a cut one: 30 + 1 + 20
            // bytes make 51, above 48.
            a.model = f.size() > fuzzCap ? std::string() : f;
            break;
        }
        case 6: {
            std::string t = in.text();
            a.real.append(t.c_str());
            std::string add = capped(t);
            // An append is cut to the room left: 20 bytes added to 40 leave 48. The subtraction
            // cannot wrap, because no case lets the model grow past fuzzCap.
            a.model += add.substr(0, std::min(add.size(), fuzzCap - a.model.size()));
            break;
        }
        case 7: {
            std::string add = b.model;
            a.real.append(b.real);
            a.model += add.substr(0, std::min(add.size(), fuzzCap - a.model.size()));
            break;
        }
        case 8: {
            int real = compareHostStrings(a.real, b.real);
            int model = a.model.compare(b.model);
            if ((real < 0) != (model < 0) || (real == 0) != (model == 0)) abort();
            HostString joined = a.real + b.real;
            std::string m = a.model + b.model.substr(0, std::min(b.model.size(), fuzzCap - a.model.size()));
            if (m != joined.chars()) abort();
            break;
        }
        }
        check(a);
    }
    // The loop checks just the target slot, so this last pass also finds damage done to a slot
    // that was only a source.
    for (const Modelled& m : slots) check(m);
    return 0;
}

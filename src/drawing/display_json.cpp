#include "drawing/display_json.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "core/textnum.h"

std::string json_number(double v) { return std::isfinite(v) ? general_number(v, 17) : "null"; }

namespace {

std::string num(double v) { return json_number(v); }

std::string rgb(const Rgb& c) {
    return "[" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + "]";
}

}  // namespace

std::string json_string(const std::string& s) {
    std::string q = "\"";
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = utf8_sequence_length(s, i);
        if (n == 0) {
            // JSON text is UTF-8: a byte that is not stands as U+FFFD.
            q += "\\ufffd";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            q += '\\';
            q += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            q += buf;
        } else {
            q.append(s, i, n);
        }
        i += n;
    }
    return q + "\"";
}

namespace {

std::string primitive_json(const Primitive& p) {
    std::ostringstream o;
    switch (p.kind) {
    case Primitive::Kind::Line:
        o << "{\"kind\": \"line\", \"x1\": " << num(p.x1) << ", \"y1\": " << num(p.y1) << ", \"x2\": " << num(p.x2)
          << ", \"y2\": " << num(p.y2);
        break;
    case Primitive::Kind::Circle:
        o << "{\"kind\": \"circle\", \"x\": " << num(p.x1) << ", \"y\": " << num(p.y1) << ", \"r\": " << num(p.r);
        break;
    case Primitive::Kind::Text:
        o << "{\"kind\": \"text\", \"x\": " << num(p.x1) << ", \"y\": " << num(p.y1);
        break;
    }
    o << ", \"color\": " << rgb(p.color);
    if (p.kind == Primitive::Kind::Text)
        o << ", \"font\": " << json_string(p.font) << ", \"size\": " << num(p.size) << ", \"text\": " << json_string(p.text);
    else
        o << ", \"width\": " << p.width << ", \"style\": " << p.style;
    o << "}";
    return o.str();
}

}  // namespace

std::string display_list_json(const DisplayList& list) {
    std::ostringstream o;
    o << "{\n  \"scale\": {\"left\": " << num(list.left) << ", \"top\": " << num(list.top)
      << ", \"right\": " << num(list.right) << ", \"bottom\": " << num(list.bottom) << "},\n"
      << "  \"background\": " << rgb(list.background) << ",\n  \"primitives\": [";
    for (std::size_t i = 0; i < list.items.size(); ++i)
        o << (i ? ",\n    " : "\n    ") << primitive_json(list.items[i]);
    o << (list.items.empty() ? "]\n}" : "\n  ]\n}");
    return o.str();
}

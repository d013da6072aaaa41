/*
 * Parses input-box answers into numbers; the ranged form repeats the single question with the same
 * request.
 */
#include "session/ask_number.h"

#include "core/textnum.h"

std::optional<double> ask_number(Session& s, const InputRequest& request) {
    const std::optional<std::string> answer = s.ask(request);
    if (!answer) return std::nullopt;
    const std::optional<double> v = parse_answer(*answer);
    if (!v) s.tell("\"" + *answer + "\" не е число.", request.title);
    return v;
}

std::optional<double> ask_number_in_range(Session& s, const InputRequest& request, double low, double high) {
    for (;;) {
        const std::optional<double> v = ask_number(s, request);
        // Text that is no number ends the loop too, like Cancel, after ask_number's message.
        if (!v) return std::nullopt;
        // Both bounds are accepted: for 1 to 12, 12 returns, 12.5 asks again.
        if (*v >= low && *v <= high) return v;
        s.tell("Въведи число от " + default_number_text(low) + " до " + default_number_text(high) + ", а не " +
                   default_number_text(*v) + ".",
               request.title);
    }
}

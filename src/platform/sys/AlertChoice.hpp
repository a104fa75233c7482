#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sys/AlertService.hpp"

namespace platform::sys {

// An alert's buttons by what they mean to the caller: the caller's own answer type (an enum
// class) and the label shown. The answer then follows the pressed button, whatever its label
// says or where it stands in the row.
template <typename Answer>
struct AlertChoice {
    Answer answer;
    std::string label;
};

template <typename Answer>
using AlertChoices = std::vector<AlertChoice<Answer>>;

// The labels in order, as the alert shows them.
template <typename Answer>
std::vector<std::string> labelsOf(const AlertChoices<Answer>& choices) {
    std::vector<std::string> labels;
    labels.reserve(choices.size());
    for (const auto& c : choices) labels.push_back(c.label);
    return labels;
}

// The answer of the button at `index`; none for a dismissal (-1) or an index past the buttons.
template <typename Answer>
std::optional<Answer> answerAt(const AlertChoices<Answer>& choices, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= choices.size()) return std::nullopt;
    return choices[static_cast<std::size_t>(index)].answer;
}

// Where the button of `answer` stands; -1 when no button gives it.
template <typename Answer>
int indexOf(const AlertChoices<Answer>& choices, Answer answer) {
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].answer == answer) return static_cast<int>(i);
    return -1;
}

// A request whose callback hears the answer, or none when the alert went without a choice.
template <typename Answer>
AlertRequest alertRequest(std::string title, std::string text, AlertChoices<Answer> choices,
                          std::function<void(std::optional<Answer>)> onAnswer) {
    std::vector<std::string> labels = labelsOf(choices);
    return {std::move(title), std::move(text), std::move(labels),
            [choices = std::move(choices), onAnswer = std::move(onAnswer)](int index) {
                if (onAnswer) onAnswer(answerAt(choices, index));
            }};
}

}  // namespace platform::sys

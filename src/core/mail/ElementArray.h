// An element list of a scripting object (a message's recipients, Mail's outgoing messages): the
// owner is asked before an element joins and told after, so it can refuse it or act on it.
#pragma once

#include <QList>

#include <functional>
#include <memory>

namespace platform {

template <typename T>
class ElementArray
{
public:
    // Throws MailScriptingError to refuse the element.
    using Accept = std::function<void(const std::shared_ptr<T>&)>;
    using Added = std::function<void(const std::shared_ptr<T>&)>;

    explicit ElementArray(Accept accept = {}, Added added = {}) : accept_(std::move(accept)), added_(std::move(added))
    {}

    void add(const std::shared_ptr<T>& element)
    {
        if (accept_)
            accept_(element);
        elements_.append(element);
        if (added_)
            added_(element);
    }

    qsizetype count() const { return elements_.size(); }
    const std::shared_ptr<T>& at(qsizetype index) const { return elements_.at(index); }
    auto begin() const { return elements_.begin(); }
    auto end() const { return elements_.end(); }

private:
    Accept accept_;
    Added added_;
    QList<std::shared_ptr<T>> elements_;
};

} // namespace platform

// Springs-and-struts resizing of views laid out by absolute frames.
#include "gui/platform/Autoresizing.h"

#include "gui/platform/Geometry.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

namespace platform {
namespace {

// Shares a change of length among the flexible parts of one axis: the leading margin, the size and
// the trailing margin. With no flexible part the trailing margin takes it (the view stays put).
void resizeAxis(float& position, float& length, float delta, bool minFlexible, bool sizeFlexible, bool maxFlexible)
{
    const int parts = int(minFlexible) + int(sizeFlexible) + int(maxFlexible);
    if (parts == 0)
        return;
    const float share = delta / float(parts);
    if (minFlexible)
        position += share;
    if (sizeFlexible)
        length += share;
}

class AutoresizingFilter : public QObject
{
public:
    // The children are laid out for the container's base size when the interface file gives one.
    explicit AutoresizingFilter(QWidget* container)
        : QObject(container),
          laidOutFor_(container->baseSize().isValid() && !container->baseSize().isEmpty() ? container->baseSize()
                                                                                          : container->size())
    {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Resize)
            return false;
        auto* container = static_cast<QWidget*>(watched);
        const QSize old = laidOutFor_;
        laidOutFor_ = container->size();
        const float dw = float(laidOutFor_.width() - old.width());
        const float dh = float(laidOutFor_.height() - old.height());
        if (dw == 0 && dh == 0)
            return false;
        for (QObject* object : container->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (!child || child->isWindow())
                continue;
            const int mask = child->property("autoresizingMask").toInt();
            // The frame is measured from the bottom against the container's former height.
            const QRect g = child->geometry();
            Rect f{float(g.x()), float(old.height() - (g.y() + g.height())), float(g.width()), float(g.height())};
            resizeAxis(f.x, f.width, dw, mask & ViewMinXMargin, mask & ViewWidthSizable, mask & ViewMaxXMargin);
            resizeAxis(f.y, f.height, dh, mask & ViewMinYMargin, mask & ViewHeightSizable, mask & ViewMaxYMargin);
            setFrame(child, f);
        }
        return false;
    }

private:
    QSize laidOutFor_;
};

} // namespace

void enableAutoresizing(QWidget* container)
{
    container->installEventFilter(new AutoresizingFilter(container));
}

} // namespace platform

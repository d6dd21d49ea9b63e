// Puts a control tree on the screen as Qt widgets and keeps them in step with it.
//
//   QtRenderer renderer(pm, hostWidget);   // builds widgets for pm's whole tree into hostWidget
//   renderer.WidgetFor(pm.FindControl("Open"))->...;
//
// The model is the only state: every model change (seen as IControlObserver) updates the
// widget; every user action on a widget becomes the model's User* call, which raises the
// notification. Widget updates made for the model are never sent back to it. A plain layout whose
// children are all hidden is hidden on screen (the model keeps its own flag). A child's "padding"
// is room around it in its parent's layout (a stack page's insets its own rows); group titles sit
// in the frame line; rich edits move to the end only on EndDown. Every size of the skin grows with
// the font by one scale (FormScale), the model keeps the skin's. A focus change is the model's
// "setfocus"/"killfocus" only when the user made it (mouse, Tab keys, shortcut).
//
// The work is split by what it renders: QtRendererWidgets.cpp (which widget plays each control,
// user actions), QtRendererLayout.cpp (placing, sizing, showing), QtRendererLook.cpp (texts,
// looks, pictures, items), QtRendererRichEdit.cpp (the log pane), QtRendererFocus.cpp (focus).
#pragma once

#include "qt/ModelText.h"
#include "ui/Controls.h"
#include "ui/PaintManager.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <string>
#include <unordered_map>

class QWidget;
class QBoxLayout;
class PaddedItem;

class QtRenderer : public QObject, public IControlObserver {
    Q_OBJECT
public:
    QtRenderer(CPaintManagerUI& pm, QWidget* host);
    ~QtRenderer() override;

    // Screen pixels per skin pixel: the skin's sizes grown with the font (FormScale).
    double Scale() const { return m_scale; }
    int Px(int skinPx) const;

    // The widget that shows the control (for a scrolling layout: the scroll area), or nullptr.
    QWidget* WidgetFor(const CControlUI* control) const;
    // The control drawn at a point of the host widget, or nullptr.
    CControlUI* ControlAt(QPoint hostPos) const;

    void OnControlChanged(CControlUI* control, ControlChange what) override;
    void OnControlDestroyed(CControlUI* control) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { Box, Group, Scroll, Stack, Label, Button, Option, Edit, Combo, RichEdit, Progress, Plain };
    struct Entry {
        Kind kind = Kind::Plain;
        QWidget* outer = nullptr;  // placed in the parent's layout
        QWidget* inner = nullptr;  // holds the children (containers) or is the widget itself
        QBoxLayout* layout = nullptr;
        std::size_t shownBytes = 0;  // rich edit: model bytes already on screen
        std::size_t shownRevision = 0;
        std::size_t syncedSize = 0;  // rich edit: model text size at the last update
        std::string font;            // the "font" attribute the widget shows
    };

    QWidget* Build(CControlUI* control, QWidget* parent);
    void AddChildren(CContainerUI* container, Entry& entry);
    void InsertChild(Entry& parentEntry, int index, QWidget* child, CControlUI* control);
    // The drag handle a child's "sepwidth" asks for, beside it.
    void AddSeparator(Entry& parentEntry, CControlUI* control, QWidget* child);
    CControlUI* ControlOf(const QObject* widget) const;

    void ApplyAll(CControlUI* control, Entry& entry);
    void ApplyText(CControlUI* control, Entry& entry);
    void ApplyRichText(CRichEditUI* edit, Entry& entry);
    void ScrollRichEditToEnd(Entry& entry);
    void ApplySize(CControlUI* control, Entry& entry);
    void ApplyPadding(CControlUI* control, Entry& entry);
    PaddedItem* ItemFor(CControlUI* control, QWidget* widget) const;
    bool InScrollingPage(CControlUI* control) const;
    void ApplyLook(CControlUI* control, Entry& entry);
    void ApplyColors(CControlUI* control, Entry& entry);
    void ApplyItems(CComboUI* combo, Entry& entry);
    void ApplySelection(CControlUI* control, Entry& entry);
    void ApplyImage(CControlUI* control, Entry& entry);
    // The program's context menu on the widget (see CControlUI::SetMenu).
    void ApplyMenu(CControlUI* control, Entry& entry);
    void ApplyProgress(CProgressUI* progress, Entry& entry);
    // "cursor": "busy" over the control and everything in it, else the widgets' own.
    void ApplyCursor(CControlUI* control, Entry& entry);
    void ApplyVisibility(CControlUI* control);
    void ApplyVisibilityUpwards(CControlUI* control);
    bool IsCollapsed(CControlUI* control) const;
    bool ShowsOnScreen(CControlUI* control) const;

    // While the model's change is applied: focus moves it causes are no user's.
    class ModelChangeScope {
    public:
        explicit ModelChangeScope(QtRenderer& renderer);
        ~ModelChangeScope();

    private:
        QtRenderer& m_renderer;
        QPointer<QWidget> m_focus;
    };

    CPaintManagerUI* m_pm;
    QWidget* m_host;
    double m_scale = 1.0;
    CControlUI* m_root = nullptr;
    QPointer<QWidget> m_rootWidget;
    std::unordered_map<const CControlUI*, Entry> m_entries;
    std::unordered_map<const QObject*, CControlUI*> m_byWidget;
    int m_applyingModel = 0;
};

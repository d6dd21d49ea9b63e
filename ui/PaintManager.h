// The form: the root of the control tree, lookup by name, the notification sink, and the
// window data that the skin declares.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "ui/Controls.h"

class CPaintManagerUI {
public:
    CPaintManagerUI() = default;
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // Takes ownership of the root and registers every control by name.
    bool AttachDialog(CControlUI* root);
    CControlUI* GetRoot() const { return m_root.get(); }
    CControlUI* FindControl(const std::string& name) const;

    void AddNotifier(INotifyUI* notifier) { m_notifier = notifier; }
    void SendNotify(CControlUI* sender, const char* type, const std::string& item = {});

    void SetObserver(IControlObserver* observer) { m_observer = observer; }
    IControlObserver* GetObserver() const { return m_observer; }

    // Window attributes of the skin's root element.
    struct Rect {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    Rect GetCaptionRect() const { return m_caption; }
    void SetCaptionRect(Rect r) { m_caption = r; }
    int GetInitWidth() const { return m_initWidth; }
    int GetInitHeight() const { return m_initHeight; }
    void SetInitSize(int w, int h)
    {
        m_initWidth = w;
        m_initHeight = h;
    }

    // Screen pixels per skin pixel: a renderer draws the skin larger for a larger font. The
    // controls keep the skin's sizes; 1 without a screen.
    double GetScale() const { return m_scale; }
    void SetScale(double scale) { m_scale = scale > 0 ? scale : 1.0; }

    // Resource folder for skin files, with a trailing '/'.
    static void SetResourcePath(const std::string& path);
    static const std::string& GetResourcePath();

    // Name registry (kept in step by the tree).
    void RegisterControl(CControlUI* control);
    void UnregisterControl(CControlUI* control);

private:
    std::unique_ptr<CControlUI> m_root;
    std::map<std::string, CControlUI*> m_names;
    INotifyUI* m_notifier = nullptr;
    IControlObserver* m_observer = nullptr;
    Rect m_caption;
    int m_initWidth = 1400;
    int m_initHeight = 800;
    double m_scale = 1.0;
};

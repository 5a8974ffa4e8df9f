/*
 * Hosts the system's web control inside a plain window and turns its navigation events into two
 * callbacks. Create makes the control, gives it a Site as its container, activates it in place and
 * subscribes the same Site to the events; the control then calls back into the Site for the
 * window, the frame and event delivery. The Site is reference counted and may outlive the page, so
 * Close cuts the link back before it takes the control down. SetNewestDocumentMode stands apart
 * and only writes a registry value.
 */
#include "web_page.h"

#include <exdisp.h>
#include <exdispid.h>
#include <oleidl.h>

#include <string>

#include "runtime/handles.h"
#include "runtime/system.h"
#include "runtime/text.h"

namespace voru::web_browser {

// The container: one object answering for every interface the control asks of its site.
class WebPage::Site final : public IOleClientSite,
                            public IOleInPlaceSite,
                            public IOleInPlaceFrame,
                            public IDispatch {
 public:
  explicit Site(WebPage* page) : page_(page) {}

  // The control may keep references to the site after the page is gone; with page_ null, late
  // events end in Invoke without touching the page.
  void Forget() { page_ = nullptr; }
  HWND window = nullptr;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Each cast picks the base whose method table fits the interface asked for. IID_IUnknown
    // always goes through IOleClientSite, because COM compares objects by that pointer. The event
    // interface is a dispinterface, so the IDispatch pointer answers for it.
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
      *out = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
      *out = static_cast<IOleInPlaceSite*>(this);
    else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
      *out = static_cast<IOleInPlaceFrame*>(this);
    else if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2)
      *out = static_cast<IDispatch*>(this);
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP GetContainer(IOleContainer** out) override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (shared by the in-place site and frame)
  STDMETHODIMP GetWindow(HWND* out) override {
    if (!out) return E_POINTER;
    *out = window;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    if (frame) {
      *frame = static_cast<IOleInPlaceFrame*>(this);
      // The frame pointer handed out is a counted reference, which the control gives back with
      // Release.
      AddRef();
    }
    if (document) *document = nullptr;
    if (position) GetClientRect(window, position);
    if (clip) GetClientRect(window, clip);
    if (info) {
      info->fMDIApp = FALSE;
      info->hwndFrame = window;
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return OLE_E_INVALIDRECT; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }

  // IOleInPlaceFrame
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IDispatch: the navigation events
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    if (!page_) return S_OK;
    // The handler may call Close, which nulls page_. The next line compares the id before it reads
    // page_, and the two ids differ; keep that order.
    if (id == DISPID_DOCUMENTCOMPLETE && page_->onDocumentReady) page_->onDocumentReady();
    if (id == DISPID_NAVIGATEERROR && page_->onNavigationError) page_->onNavigationError();
    return S_OK;
  }

  // The control holds a reference to the site and the site holds these on the control, a cycle
  // that Close has to break.
  ComPtr<IOleObject> object;
  ComPtr<IWebBrowser2> browser;
  ComPtr<IConnectionPoint> events;
  DWORD cookie = 0;

 private:
  WebPage* page_;
  // Starts at one for WebPage::site_, the reference that Close releases.
  ULONG references_ = 1;
};

WebPage::WebPage() = default;

WebPage::~WebPage() {
  Close();
}

bool WebPage::Create(HWND window) {
  Close();
  site_ = new Site(this);
  // Must be set before activation, since the control asks the site for its window while DoVerb
  // runs.
  site_->window = window;
  if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              reinterpret_cast<void**>(site_->object.put()))) ||
      FAILED(site_->object->SetClientSite(static_cast<IOleClientSite*>(site_)))) {
    // Close also undoes a half-built control and leaves site_ null, so later Navigate and Resize
    // calls return at once.
    Close();
    return false;
  }
  RECT area{};
  GetClientRect(window, &area);
  if (FAILED(site_->object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr,
                                   static_cast<IOleClientSite*>(site_), 0, window, &area)) ||
      FAILED(site_->object->QueryInterface(IID_IWebBrowser2,
                                           reinterpret_cast<void**>(site_->browser.put())))) {
    Close();
    return false;
  }
  // A failed subscription does not fail Create: the page still shows, but neither callback will
  // run.
  ComPtr<IConnectionPointContainer> points;
  if (SUCCEEDED(site_->object->QueryInterface(IID_IConnectionPointContainer,
                                              reinterpret_cast<void**>(points.put()))) &&
      SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, site_->events.put())))
    site_->events->Advise(static_cast<IDispatch*>(site_), &site_->cookie);
  site_->browser->put_Silent(VARIANT_TRUE);  // no script error boxes
  Resize();
  return true;
}

bool WebPage::Navigate(std::string_view address) {
  if (!site_ || !site_->browser) return false;
  VARIANT url;
  VariantInit(&url);
  url.vt = VT_BSTR;
  url.bstrVal = SysAllocString(Widen(address).c_str());
  VARIANT empty;
  VariantInit(&empty);
  // The one empty VARIANT stands for flags, target frame, post data and headers, all left at their
  // defaults. VariantClear below frees the address string.
  const HRESULT result = site_->browser->Navigate2(&url, &empty, &empty, &empty, &empty);
  VariantClear(&url);
  return SUCCEEDED(result);
}

void WebPage::Resize() {
  if (!site_ || !site_->object) return;
  RECT area{};
  GetClientRect(site_->window, &area);
  ComPtr<IOleInPlaceObject> inPlace;
  if (SUCCEEDED(site_->object->QueryInterface(IID_IOleInPlaceObject,
                                              reinterpret_cast<void**>(inPlace.put()))))
    inPlace->SetObjectRects(&area, &area);
}

void WebPage::Close() {
  if (!site_) return;
  // Comes first so that events raised during the teardown no longer reach the page's callbacks.
  site_->Forget();
  if (site_->events) {
    // Unadvise needs the connection point, so the subscription ends before that pointer is
    // dropped.
    if (site_->cookie) site_->events->Unadvise(site_->cookie);
    site_->events.reset();
  }
  site_->browser.reset();
  if (site_->object) {
    // The control is closed while it still has its site, then told to let the site go, then
    // released.
    site_->object->Close(OLECLOSE_NOSAVE);
    site_->object->SetClientSite(nullptr);
    site_->object.reset();
  }
  // The site deletes itself here unless a reference is still held elsewhere, so site_ is nulled
  // before the release.
  std::exchange(site_, nullptr)->Release();
}

void SetNewestDocumentMode() {
  // The version of the system's web control names its newest document mode: 11 -> 11001.
  std::string version =
      RegistryReadText(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer", "svcVersion");
  // From version 10 on, "Version" stays at 9.x and "svcVersion" carries the real number; older
  // systems have only "Version".
  if (version.empty())
    version =
        RegistryReadText(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer", "Version");
  // atoi stops at the first dot, so "11.0.9600" gives 11; an empty text gives 0 and ends at the
  // next test.
  const int major = std::atoi(version.c_str());
  if (major < 7) return;
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  // Feature control values are named by the program's file name without its folder.
  const wchar_t* name = wcsrchr(path, L'\\');
  name = name ? name + 1 : path;
  HKEY raw = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER,
                      L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\"
                      L"FEATURE_BROWSER_EMULATION",
                      0, nullptr, 0, KEY_SET_VALUE, nullptr, &raw, nullptr) != ERROR_SUCCESS)
    return;
  UniqueRegKey key(raw);
  const DWORD mode = static_cast<DWORD>(major * 1000 + 1);
  RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mode), sizeof mode);
}

}  // namespace voru::web_browser

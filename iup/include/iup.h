/* Our own implementation of the part of the IUP C API that the settings program uses,
 * on plain Win32. Names, signatures and constant values follow IUP's documented interface. */
#ifndef GALVANE_IUP_H
#define GALVANE_IUP_H

#ifdef __cplusplus
extern "C" {
#endif

#define IUP_ERROR     1
#define IUP_NOERROR   0
#define IUP_OPENED   -1
#define IUP_INVALID  -1
#define IUP_IGNORE   -1
#define IUP_DEFAULT  -2
#define IUP_CLOSE    -3
#define IUP_CONTINUE -4

#define IUP_CENTER       0xFFFF
#define IUP_LEFT         0xFFFE
#define IUP_RIGHT        0xFFFD
#define IUP_MOUSEPOS     0xFFFC
#define IUP_CURRENT      0xFFFB
#define IUP_CENTERPARENT 0xFFFA
#define IUP_TOP          IUP_LEFT
#define IUP_BOTTOM       IUP_RIGHT

typedef struct Ihandle_ Ihandle;
typedef int (*Icallback)(Ihandle*);

/* Life cycle */
int  IupOpen(int* argc, char*** argv);
int  IupControlsOpen(void);
void IupClose(void);
int  IupMainLoop(void);

/* Elements */
Ihandle* IupDialog(Ihandle* child);
Ihandle* IupVbox(Ihandle* child, ...);
Ihandle* IupHbox(Ihandle* child, ...);
Ihandle* IupLabel(const char* title);
Ihandle* IupButton(const char* title, const char* action);
Ihandle* IupFlatButton(const char* title);
Ihandle* IupFlatFrame(Ihandle* child);
Ihandle* IupMessageDlg(void);
Ihandle* IupImageRGBA(int width, int height, const unsigned char* pixels);

/* Attributes, names and callbacks */
void     IupSetAttribute(Ihandle* ih, const char* name, const char* value);
Ihandle* IupSetAttributes(Ihandle* ih, const char* str);
char*    IupGetAttribute(Ihandle* ih, const char* name);
Icallback IupSetCallback(Ihandle* ih, const char* name, Icallback func);
Ihandle* IupSetHandle(const char* name, Ihandle* ih);
Ihandle* IupGetHandle(const char* name);

/* Showing, focus, drawing, destruction */
int      IupPopup(Ihandle* ih, int x, int y);
int      IupShowXY(Ihandle* ih, int x, int y);
Ihandle* IupSetFocus(Ihandle* ih);
void     IupRedraw(Ihandle* ih, int children);
void     IupDestroy(Ihandle* ih);

#ifdef __cplusplus
}
#endif

#endif

// The handlers that Form1's window procedure calls on the user's and the
// system's events. WinMain connects them to the program's logic; keeping the
// window behind this small interface leaves it free of the logic's headers.
#pragma once

namespace burnlet::win32 {

class FormEvents {
 public:
  virtual ~FormEvents() = default;

  virtual void cbDrvChange() = 0;
  virtual void eUpdateClick() = 0;
  virtual void bbFlashClick() = 0;
  virtual void btnExitClick() = 0;
  virtual bool FormCloseQuery() = 0;
  virtual void FormClose() = 0;
  virtual bool FormQueryEndSession(bool critical) = 0;
  virtual bool FormQuerySuspend() = 0;
  // Called after the box of an exception that escaped a handler.
  virtual void EndAfterException() = 0;
  virtual void Timer1Timer() = 0;
  virtual void Timer2Timer() = 0;
  virtual void Timer3Timer() = 0;
};

}  // namespace burnlet::win32

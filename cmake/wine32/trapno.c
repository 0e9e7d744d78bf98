/* Preloaded into every process of the 32-bit root. qemu's user-mode emulator delivers fault
   signals with trapno = -1 in the signal context, and 32-bit Wine decides what a fault was from
   trapno alone: it would crash on every page fault. This wraps sigaction for the fault signals
   and fills trapno in from the signal and its si_code, as the kernel does.

   Built freestanding (no 32-bit headers or libraries on the build machine), so the few glibc
   i386 layouts it needs are written out here. */

typedef void (*Handler)(int, void *, void *);

struct KernelSigaction { /* glibc's i386 struct sigaction */
  Handler handler;
  unsigned long mask[32]; /* 1024-bit sigset_t */
  int flags;
  void (*restorer)(void);
};

struct SigInfoHead {
  int signo, errnum, code;
};

enum { SIGILL_ = 4, SIGTRAP_ = 5, SIGBUS_ = 7, SIGFPE_ = 8, SIGSEGV_ = 11, MAX_SIGNAL = 32 };
enum { SA_SIGINFO_ = 4 };
enum { SI_KERNEL_ = 0x80, FPE_INTDIV_ = 1, FPE_INTOVF_ = 2, BUS_ADRALN_ = 1, TRAP_TRACE_ = 2 };
/* The general registers start at byte 20 of the i386 ucontext_t; trapno is entry 12. */
enum { GREGS_OFFSET = 20, REG_TRAPNO_ = 12 };

extern void *dlsym(void *handle, const char *name);
#define RTLD_NEXT_ ((void *)-1l)

typedef int (*SigactionFn)(int, const struct KernelSigaction *, struct KernelSigaction *);

static SigactionFn real_sigaction;
static struct KernelSigaction installed[MAX_SIGNAL];

static int is_fault_signal(int sig) {
  return sig == SIGSEGV_ || sig == SIGBUS_ || sig == SIGILL_ || sig == SIGFPE_ || sig == SIGTRAP_;
}

static int kernel_trapno(int sig, int code) {
  switch (sig) {
  case SIGSEGV_: return code == SI_KERNEL_ ? 13 : 14; /* protection fault, page fault */
  case SIGBUS_: return code == BUS_ADRALN_ ? 17 : 14;
  case SIGILL_: return 6;
  case SIGFPE_: return code == FPE_INTDIV_ ? 0 : code == FPE_INTOVF_ ? 4 : 16;
  case SIGTRAP_: return code == TRAP_TRACE_ ? 1 : 3;
  default: return -1;
  }
}

static void fault_trampoline(int sig, void *info, void *context) {
  int *gregs = (int *)((char *)context + GREGS_OFFSET);
  if (gregs[REG_TRAPNO_] == -1)
    gregs[REG_TRAPNO_] = kernel_trapno(sig, ((struct SigInfoHead *)info)->code);
  installed[sig].handler(sig, info, context);
}

int sigaction(int sig, const struct KernelSigaction *act, struct KernelSigaction *old) {
  if (!real_sigaction)
    real_sigaction = (SigactionFn)dlsym(RTLD_NEXT_, "sigaction");
  if (!is_fault_signal(sig))
    return real_sigaction(sig, act, old);

  struct KernelSigaction previous = installed[sig];
  int wrapped = previous.handler != 0;
  struct KernelSigaction replacement;
  const struct KernelSigaction *pass = act;
  /* Only handlers that read the context need the fix; SIG_DFL, SIG_IGN and plain handlers
     are passed through unchanged. */
  if (act && (act->flags & SA_SIGINFO_) && (unsigned long)act->handler > 1) {
    replacement = *act;
    replacement.handler = fault_trampoline;
    pass = &replacement;
  }
  int result = real_sigaction(sig, pass, old);
  if (result != 0)
    return result;
  if (old && wrapped && old->handler == fault_trampoline)
    old->handler = previous.handler;
  if (act) {
    if (pass == act)
      installed[sig].handler = 0;
    else
      installed[sig] = *act;
  }
  return 0;
}

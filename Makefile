# hello: write a greeting to standard output.

PREFIX = /usr/local
BINDIR = $(PREFIX)/bin
MANDIR = $(PREFIX)/share/man

CXXFLAGS ?= -O2 -Wall -Wextra -Wpedantic -Wconversion -Wshadow
INSTALL = install

all: hello

# The source is the file named "test", which has no extension.
hello: test
	$(CXX) $(CPPFLAGS) $(CXXFLAGS) -x c++ test -x none $(LDFLAGS) $(LDLIBS) -o $@

# The source is never a target: an empty recipe keeps make from
# remaking it from a test.o, test.c or test.sh that happens to lie here.
test: ;

run: hello
	./hello

check: hello
	bats hello.bats

install: hello
	$(INSTALL) -d $(DESTDIR)$(BINDIR) $(DESTDIR)$(MANDIR)/man1
	$(INSTALL) -m 755 hello $(DESTDIR)$(BINDIR)/hello
	$(INSTALL) -m 644 hello.1 $(DESTDIR)$(MANDIR)/man1/hello.1

uninstall:
	rm -f $(DESTDIR)$(BINDIR)/hello $(DESTDIR)$(MANDIR)/man1/hello.1

clean:
	rm -f hello

.PHONY: all run check install uninstall clean

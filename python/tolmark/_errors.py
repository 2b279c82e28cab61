"""The exceptions of tolmark (kept apart so that the compiled part can raise them)."""


class Refused(ValueError):
    """A line or request the calculator refuses.

    ``code`` names the refusal, ``field`` the request field it is about (or None) and
    ``message`` gives the calculator's words for it.
    """

    def __init__(self, code, field, message):
        super().__init__(message)
        self.code = code
        self.field = field
        self.message = message

    def __reduce__(self):
        return (type(self), (self.code, self.field, self.message))


class DivisionByZero(Refused, ZeroDivisionError):
    """A division without a quotient: by zero, or by a value the equations cannot divide by."""


# Shown, raised and pickled as tolmark.Refused and tolmark.DivisionByZero.
Refused.__module__ = DivisionByZero.__module__ = "tolmark"

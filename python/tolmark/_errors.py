"""The exceptions of tolmark (kept apart so that the compiled part can raise them)."""


class Refused(ValueError):
    """A line or request the calculator refuses.

    ``code`` names the refusal as the API does ("stray_character", "divide_by_zero", ...),
    ``field`` the request field it is about ("operand"; a value line is read as an Operand)
    and ``message`` gives the calculator's words for it, as the API gives them. ``line`` and
    ``column`` (1-based; the column counts bytes) say where in the text of ``evaluate`` the
    failing statement is; they are None where there is no place.
    """

    def __init__(self, code, field, message, line=None, column=None):
        super().__init__(message)
        self.code = code
        self.field = field
        self.message = message
        self.line = line
        self.column = column

    def __reduce__(self):
        return (type(self), (self.code, self.field, self.message, self.line, self.column))


class DivisionByZero(Refused, ZeroDivisionError):
    """A division without a quotient: by zero (code "divide_by_zero"), or by a value the
    division's equations have no solution for (code "no_quotient")."""


# Shown, raised and pickled as tolmark.Refused and tolmark.DivisionByZero.
Refused.__module__ = DivisionByZero.__module__ = "tolmark"

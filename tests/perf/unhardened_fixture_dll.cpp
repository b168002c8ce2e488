// Test fixture: the non-system DLL that the unhardened fixture imports.
__declspec(dllexport) int FixtureValue()
{
    return 7;
}

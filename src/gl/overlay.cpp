// placeholder: this module arrives with its issue
